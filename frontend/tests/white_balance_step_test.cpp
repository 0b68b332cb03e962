// The white-balance procedure on the device road: the real sensor adapter measuring the
// simulated display, the display given what the procedure sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "run/white_balance_step.h"
#include "lutcore/cielab.h"
#include "lutcore/grid17.h"
#include "devices/sensor_instrument.h"
#include "formats/backlight.h"
#include "sim/display_state.h"
#include "formats/lut_files.h"
#include "sim/measurement.h"
#include "state_folder_display.h"
#include "step_failure.h"

namespace {

const lutcore::Xyz kD65At120 = lutcore::xyz_from_chromaticity({0.3127, 0.3290}, 120.0);

// A target table whose grey nodes follow gamma 2.2 to D65 at 120 cd/m2 (the procedure reads
// nothing else of it).
std::string target_table_text() {
  std::string text;
  for (int node = 0; node < lutcore::kNodes; ++node) {
    const lutcore::Levels l = lutcore::node_levels(node);
    const double share = std::pow((l.r + l.g + l.b) / 48.0, 2.2);
    char line[96];
    std::snprintf(line, sizeof line, "%f,%f,%f\n", share * kD65At120.X, share * kD65At120.Y, share * kD65At120.Z);
    text += line;
  }
  return text;
}

class DeviceWhiteBalanceTest : public calibrate_test::SimulatedDisplayTest {
 protected:
  DeviceWhiteBalanceTest() : SimulatedDisplayTest(1) {}
};

TEST_F(DeviceWhiteBalanceTest, FindsTheTableFromMeasurementsAndGivesItToTheDisplay) {
  work.write("Target3D.txt", target_table_text());
  calibrate::SensorInstrument sensor("white balance", adapter, log);
  const calibrate::WhiteBalanceOutcome outcome =
      calibrate::balance_on_devices("white balance", display, sensor, work.path());

  // Full light first, then one level the brightness control offers; the table given for the
  // check and after each round of corrections.
  ASSERT_EQ(display.levels.size(), 2u);
  EXPECT_EQ(display.levels[0], 1.0);
  EXPECT_EQ(display.levels[1], outcome.backlight);
  EXPECT_NEAR(outcome.backlight * 100, std::round(outcome.backlight * 100), 1e-9);
  EXPECT_GT(outcome.backlight, 0.15);
  EXPECT_LT(outcome.backlight, 0.2);
  EXPECT_GE(display.tables, 1);
  EXPECT_LE(display.tables, 4);

  // The working folder keeps what the display holds.
  std::vector<lutcore::LutEntry> kept, held;
  std::string error;
  ASSERT_TRUE(formats::read_white_balance_file(work.file("PanelWB.csv"), &kept, &error)) << error;
  ASSERT_TRUE(formats::read_white_balance_file(state.file("WhiteBalance.csv"), &held, &error)) << error;
  EXPECT_EQ(kept, held);
  double level = 0;
  ASSERT_TRUE(formats::read_backlight_file(work.file("PanelBacklight.txt"), &level, &error)) << error;
  EXPECT_EQ(level, outcome.backlight);

  // The panel's greys through the table, at that level, are the targets'.
  sim::VirtualPanel panel;
  panel.params = sim::unit_panel(1);
  panel.luts.white_balance = held;
  panel.backlight = level;
  for (int k = 1; k <= 16; ++k) {
    const double code = lutcore::level_code(k);
    const double share = std::pow(k / 16.0, 2.2);
    const lutcore::Xyz want{share * kD65At120.X, share * kD65At120.Y, share * kD65At120.Z};
    EXPECT_LT(lutcore::delta_e_ab(sim::measure(panel, {code, code, code}), want, kD65At120), 0.3) << "level " << k;
  }
  ASSERT_GE(outcome.account.size(), 4u);
  EXPECT_EQ(outcome.account[0], "balanced the display to the grey ramp of " + work.file("Target3D.txt"));
  EXPECT_EQ(outcome.account[2], "backlight " + formats::format_backlight_level(level));
  EXPECT_NE(outcome.account.back().find(" measurements; wrote " + work.file("PanelWB.csv")), std::string::npos);
}

TEST_F(DeviceWhiteBalanceTest, AFailureLeavesNoTableInTheFolder) {
  calibrate::SensorInstrument sensor("white balance", adapter, log);
  const auto failure = [&] {
    return calibrate_test::failure_of(
        [&] { calibrate::balance_on_devices("white balance", display, sensor, work.path()); });
  };
  EXPECT_NE(failure().find("white balance: "), std::string::npos);  // no Target3D.txt
  work.write("Target3D.txt", target_table_text());
  state.write("Instrument.txt", "Fail.TriggerMeasurement=14\n");
  EXPECT_NE(failure().find("failed with code 14"), std::string::npos);
  EXPECT_FALSE(testsupport::file_exists(work.file("PanelWB.csv")));
  EXPECT_FALSE(testsupport::file_exists(work.file("PanelBacklight.txt")));
}

}  // namespace
