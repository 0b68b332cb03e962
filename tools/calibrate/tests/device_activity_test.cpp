// The activity log: each call of a device timed into its stage, what the display was sent
// collected, on a clock the test moves.
#include <gtest/gtest.h>

#include <stdexcept>

#include "device_activity.h"

namespace {

// A display whose every call takes a second of the test's clock and tells what it sent.
class SlowDisplay : public calibrate::Display {
 public:
  explicit SlowDisplay(platform::ManualClock& clock) : clock_(clock) {}
  void prepare(const std::string&) override { act("power on"); }
  int backlight_steps() const override { return 100; }
  void set_backlight(const std::string&, double level) override { act("brightness " + std::to_string(level)); }
  void set_white_balance(const std::string&, const std::vector<sim::LutEntry>&) override {
    act("white balance");
    throw std::runtime_error("upload failed");
  }
  calibrate::LutForm lut_form() const override { return calibrate::LutForm::kImage; }
  void show_lut(const std::string&, const std::string& path) override { act(path); }
  void show_patch(const std::string&, const sim::CodeTriple&) override { clock_.advance(std::chrono::milliseconds(10)); }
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
                                const std::vector<sim::CodeTriple>& patches) override {
    for (const sim::CodeTriple& p : patches) display.show_patch(step, p);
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
  EXPECT_EQ(instrument.measure("pass 1", display, std::vector<sim::CodeTriple>(5)).size(), 5u);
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

}  // namespace
