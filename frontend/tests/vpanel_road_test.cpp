// The direct road with the real vpanel: it measures whatever patches it is given, through what
// its display was told to show, and only what the display it is given put on its screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "devices/vpanel_road.h"
#include "formats/instrument_account.h"
#include "formats/target_table.h"
#include "sim/measurement.h"
#include "step_failure.h"
#include "testsupport/temp_dir.h"

namespace {

// A display in front of another: passes the patches on to `shown_on`, or shows them elsewhere.
class OtherDisplay : public calibrate::Display {
 public:
  explicit OtherDisplay(calibrate::Display* shown_on) : shown_on_(shown_on) {}
  void prepare(const std::string&) override {}
  int backlight_steps() const override { return 100; }
  void set_backlight(const std::string&, double) override {}
  void set_white_balance(const std::string&, const std::vector<lutcore::LutEntry>&) override {}
  calibrate::LutForm lut_form() const override { return calibrate::LutForm::kText; }
  void show_lut(const std::string&, const std::string&) override {}
  void show_patch(const std::string& step, const lutcore::CodeTriple& codes) override {
    if (shown_on_ != nullptr) shown_on_->show_patch(step, codes);
  }

 private:
  calibrate::Display* shown_on_;
};

class VpanelRoadTest : public testing::Test {
 protected:
  VpanelRoadTest() { programs.vpanel = std::string(PVS_BIN_DIR) + "/vpanel"; }
  bool scratch_left() const {
    return std::filesystem::exists(work.file(calibrate::kVpanelPatchesFile)) ||
           std::filesystem::exists(work.file(calibrate::kVpanelColoursFile));
  }
  uint64_t readings() const {
    formats::InstrumentAccount account;
    std::string error;
    EXPECT_TRUE(formats::read_instrument_account(work.path(), &account, &error)) << error;
    return account.readings;
  }

  testsupport::TempDir work;
  calibrate::RunLog log{work.file("calibrate.log")};
  calibrate::Programs programs;
};

TEST_F(VpanelRoadTest, MeasuresAnyPatchesThroughWhatItsDisplayShows) {
  calibrate::VpanelRoad road(programs, log, work.path(), 2, false);
  std::vector<lutcore::LutEntry> table = lutcore::identity_lut1d();
  for (lutcore::LutEntry& e : table) e[1] = static_cast<uint16_t>(e[1] / 2);
  road.set_white_balance("balance", table);
  road.set_backlight("balance", 0.5);
  // Neither of the two patch sets: repeated, fractional and arbitrary codes.
  const std::vector<lutcore::CodeTriple> patches = {{4095, 0, 0}, {0, 0, 0}, {100.5, 2000, 4095}, {4095, 0, 0}};
  OtherDisplay in_front(&road);
  const std::vector<lutcore::Xyz> colours = road.measure("pass 1", in_front, patches);

  sim::VirtualPanel panel;
  panel.params = sim::unit_panel(2);
  panel.luts.white_balance = table;
  panel.backlight = 0.5;
  sim::MeasurementNoise no_noise;
  EXPECT_EQ(formats::format_xyz_lines(colours),
            formats::format_xyz_lines(sim::measure_patches(panel, patches, no_noise)));
  EXPECT_FALSE(scratch_left());
  EXPECT_EQ(readings(), patches.size());
  EXPECT_TRUE(road.measure("pass 1", in_front, {}).empty());  // nothing to read: vpanel is not run
  EXPECT_EQ(readings(), patches.size());
}

TEST_F(VpanelRoadTest, RefusesADisplayThatDoesNotShowOnTheVirtualPanel) {
  calibrate::VpanelRoad road(programs, log, work.path(), 2, false);
  OtherDisplay elsewhere(nullptr);
  EXPECT_EQ(calibrate_test::failure_of([&] { road.measure("pass 1", elsewhere, {{0, 0, 0}, {4095, 4095, 4095}}); }),
            "pass 1: the virtual panel's screen shows 0 of the 2 patches put on the display: vpanel measures "
            "only a display that shows them there");
  EXPECT_FALSE(std::filesystem::exists(work.file(formats::kInstrumentTimeFile)));  // nothing measured

  // A vpanel that fails leaves no scratch file behind either.
  programs.vpanel = work.file("missing-vpanel");
  calibrate::VpanelRoad broken(programs, log, work.path(), 2, false);
  EXPECT_NE(calibrate_test::failure_of([&] { broken.measure("pass 1", broken, {{0, 0, 0}}); }), "no failure");
  EXPECT_FALSE(scratch_left());
}

}  // namespace
