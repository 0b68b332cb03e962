// The activity log: each call of a device timed into its stage, what the display was sent
// collected, on a clock the test moves.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <stdexcept>

#include "devices/device_activity.h"
#include "formats/instrument_account.h"
#include "testsupport/temp_dir.h"

namespace {

// A display whose every call takes a second of the test's clock and tells what it sent.
class SlowDisplay : public calibrate::Display {
 public:
  explicit SlowDisplay(platform::ManualClock& clock) : clock_(clock) {}
  void prepare(const std::string&) override { act("power on"); }
  int backlight_steps() const override { return 100; }
  void set_backlight(const std::string&, double level) override { act("brightness " + std::to_string(level)); }
  void set_white_balance(const std::string&, const std::vector<lutcore::LutEntry>&) override {
    act("white balance");
    throw std::runtime_error("upload failed");
  }
  calibrate::LutForm lut_form() const override { return calibrate::LutForm::kImage; }
  void show_lut(const std::string&, const std::string& path) override { act(path); }
  void show_patch(const std::string&, const lutcore::CodeTriple&) override { clock_.advance(std::chrono::milliseconds(10)); }
  std::vector<std::string> take_sent() override { return std::move(sent_); }

 private:
  void act(const std::string& what) {
    clock_.advance(std::chrono::seconds(1));
    sent_.push_back(what);
  }
  platform::ManualClock& clock_;
  std::vector<std::string> sent_;
};

class ScreenReader : public calibrate::Instrument {
 public:
  std::vector<lutcore::Xyz> measure(const std::string& step, calibrate::Display& display,
                                    const std::vector<lutcore::CodeTriple>& patches) override {
    for (const lutcore::CodeTriple& p : patches) display.show_patch(step, p);
    return std::vector<lutcore::Xyz>(patches.size());
  }
};

TEST(DeviceActivity, EachCallIsTimedIntoItsStageWithWhatWasSent) {
  platform::ManualClock clock;
  calibrate::ActivityLog log(clock);
  SlowDisplay slow(clock);
  ScreenReader reader;
  calibrate::RecordingDisplay display(slow, log);
  calibrate::RecordingInstrument instrument(reader, log);

  display.prepare("display");  // before any stage: "start"
  log.begin("pass 1");
  display.show_lut("pass 1", "3DLUT01.bin");
  EXPECT_EQ(instrument.measure("pass 1", display, std::vector<lutcore::CodeTriple>(5)).size(), 5u);
  log.timed(&calibrate::StageActivity::calculation_seconds, [&] { clock.advance(std::chrono::seconds(3)); });
  log.begin("white balance");
  display.set_backlight("white balance", 0.5);
  EXPECT_THROW(display.set_white_balance("white balance", {}), std::runtime_error);

  const std::vector<calibrate::StageActivity>& stages = log.stages();
  ASSERT_EQ(stages.size(), 3u);
  EXPECT_EQ(stages[0].label, "start");
  EXPECT_EQ(stages[0].command_seconds, 1.0);
  EXPECT_EQ(stages[0].sent, std::vector<std::string>{"power on"});
  EXPECT_EQ(stages[1].upload_seconds, 1.0);
  EXPECT_EQ(stages[1].readings, 5);
  EXPECT_NEAR(stages[1].measure_seconds, 0.05, 1e-9);  // the patches shown are part of measuring
  EXPECT_EQ(stages[1].calculation_seconds, 3.0);
  EXPECT_EQ(stages[1].sent, std::vector<std::string>{"3DLUT01.bin"});
  EXPECT_EQ(stages[2].command_seconds, 1.0);
  EXPECT_EQ(stages[2].upload_seconds, 1.0);  // a call that fails is timed all the same
}

// An instrument that charges its readings to the account in a folder, as the simulated
// instrument and vpanel do: every patch read at 10 cd/m2 (0.4 + 0.5 s, plus 0.2 s settling).
class AccountingReader : public calibrate::Instrument {
 public:
  explicit AccountingReader(std::string dir) : dir_(std::move(dir)) {}
  std::vector<lutcore::Xyz> measure(const std::string&, calibrate::Display&,
                                    const std::vector<lutcore::CodeTriple>& patches) override {
    formats::InstrumentAccount account;
    std::string error;
    EXPECT_TRUE(formats::read_instrument_account(dir_, &account, &error)) << error;
    for (const lutcore::CodeTriple& p : patches) {
      ++account.readings;
      account.reading_s += 0.9;
      if (account.last_patch != p) {
        ++account.settles;
        account.settle_s += 0.2;
      }
      account.last_patch = p;
    }
    EXPECT_TRUE(formats::write_instrument_account(dir_, account, &error)) << error;
    return std::vector<lutcore::Xyz>(patches.size());
  }

 private:
  std::string dir_;
};

const std::vector<lutcore::CodeTriple> kThreePatches = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};

// An activity log keeping the account of a fresh folder (no file yet: empty), and a display.
struct AccountedRun {
  AccountedRun() { log.keep_instrument_account(calibrate::InstrumentTimeAccount(dir.path())); }

  // A new stage `label` in which `reader` measures `patches`, recorded.
  void stage(const std::string& label, calibrate::Instrument& reader, const std::vector<lutcore::CodeTriple>& patches) {
    log.begin(label);
    calibrate::RecordingInstrument(reader, log).measure(label, display, patches);
  }

  testsupport::TempDir dir;
  platform::ManualClock clock;
  calibrate::ActivityLog log{clock};
  SlowDisplay display{clock};
};

// Each stage gets the account's difference across it; readings taken outside the run's
// instrument (vpanel balancing on its own) count in the account's share.
TEST(DeviceActivity, EachStageGetsItsShareOfTheInstrumentAccount) {
  AccountedRun run;
  AccountingReader reader(run.dir.path());
  run.log.begin("start");
  run.stage("uncalibrated", reader, kThreePatches);
  run.stage("white balance", reader, {{5, 5, 5}});
  reader.measure("balance on its own", run.display, kThreePatches);
  run.log.begin("judge");
  run.log.finish();

  EXPECT_EQ(run.log.instrument_account_problem(), "");
  const std::vector<calibrate::StageActivity>& stages = run.log.stages();
  ASSERT_EQ(stages.size(), 4u);
  const struct {
    uint64_t readings;
    double seconds;
  } expected[] = {{0, 0.0}, {3, 3 * 1.1}, {4, 4 * 1.1}, {0, 0.0}};
  for (size_t k = 0; k < stages.size(); ++k) {
    ASSERT_TRUE(stages[k].instrument) << stages[k].label;
    EXPECT_EQ(stages[k].instrument->readings, expected[k].readings) << stages[k].label;
    EXPECT_NEAR(stages[k].instrument->seconds, expected[k].seconds, 1e-6) << stages[k].label;
  }
}

// An account that is removed, broken or never kept gives a problem naming why, and no stage
// keeps a figure, not even those measured before it went wrong.
TEST(DeviceActivity, ABrokenOrMissingAccountGivesAProblemAndNoFigure) {
  const struct {
    const char* label;
    std::function<void(const std::string& dir)> spoil;  // before the last stage ends
    bool keeps_account;
    const char* problem;
  } cases[] = {
      {"removed", [](const std::string& dir) { std::remove(formats::instrument_account_path(dir).c_str()); }, true,
       "went back from 3 readings to 0"},
      {"malformed", [](const std::string& dir) { testsupport::write_file(formats::instrument_account_path(dir), "Readings=x\n"); },
       true, "InstrumentTime.txt"},
      {"never kept", [](const std::string&) {}, false, "counts 0 readings where the run took 3"},
  };
  for (const auto& c : cases) {
    AccountedRun run;
    AccountingReader keeping(run.dir.path());
    ScreenReader not_keeping;
    calibrate::Instrument& reader = c.keeps_account ? static_cast<calibrate::Instrument&>(keeping) : not_keeping;
    run.stage("uncalibrated", reader, kThreePatches);
    run.stage("pass 1", reader, kThreePatches);
    c.spoil(run.dir.path());
    run.log.finish();

    EXPECT_NE(run.log.instrument_account_problem().find(c.problem), std::string::npos)
        << c.label << ": " << run.log.instrument_account_problem();
    for (const calibrate::StageActivity& stage : run.log.stages()) EXPECT_FALSE(stage.instrument) << c.label;
  }
}

}  // namespace
