// One display, two instruments: the adapter (through libsiltova.so and the SDK stand-in) and
// the real vpanel program measure the 125 test colours on the same unit, through the same
// LUTs, white-balance table and backlight, and must read the same colours, and take the same
// modelled time for them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "lutcore/grid17.h"
#include "lutcore/lut_image.h"
#include "sim/display_state.h"
#include "formats/lut_files.h"
#include "sim/measurement.h"
#include "sim/reading_time.h"
#include "siltova/siltova.h"
#include "testsupport/number_rows.h"
#include "testsupport/run_process.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_dir.h"

namespace {

constexpr uint32_t kUnit = 7;
constexpr char kBacklight[] = "0.35";

// A 3D LUT that mixes the channels and dims: far from the identity everywhere.
std::string mixing_lut3d_image() {
  static double lut[lutcore::kNodes][3];
  const std::vector<sim::LutEntry> identity = sim::identity_lut3d();
  for (int n = 0; n < lutcore::kNodes; ++n) {
    const double r = identity[n][0], g = identity[n][1], b = identity[n][2];
    lut[n][0] = 0.85 * r + 0.10 * g;
    lut[n][1] = 0.05 * r + 0.90 * g + 0.05 * b;
    lut[n][2] = 0.80 * b + 0.10 * g;
  }
  std::string image(lutcore::kImageBytes, '\0');
  lutcore::pack_lut_image(lut, reinterpret_cast<uint8_t*>(image.data()));
  return image;
}

// A 1D LUT bending each channel by its own power.
std::string curved_lut1d_image() {
  static uint16_t lut[lutcore::kLut1DEntries][3];
  const double powers[3] = {1.10, 0.95, 1.05};
  for (int j = 0; j < lutcore::kLut1DEntries; ++j) {
    for (int c = 0; c < 3; ++c) {
      lut[j][c] = static_cast<uint16_t>(std::lround(4095.0 * std::pow(j / 1023.0, powers[c])));
    }
  }
  std::string image(lutcore::k1DImageBytes, '\0');
  lutcore::pack_1d_image(lut, reinterpret_cast<uint8_t*>(image.data()));
  return image;
}

std::vector<sim::LutEntry> scaling_white_balance() {
  std::vector<sim::LutEntry> table(lutcore::kLut1DEntries);
  const double scale[3] = {0.97, 0.92, 0.88};
  for (int j = 0; j < lutcore::kLut1DEntries; ++j) {
    for (int c = 0; c < 3; ++c) {
      table[j][c] = static_cast<uint16_t>(std::lround(j * 4095.0 / 1023.0 * scale[c]));
    }
  }
  return table;
}

class AdapterAndVpanel : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(display());
    std::filesystem::create_directories(files());
    const std::string lut3d = mixing_lut3d_image();
    const std::string lut1d = curved_lut1d_image();
    const std::vector<sim::LutEntry> wb = scaling_white_balance();
    std::string error;
    ASSERT_TRUE(sim::write_unit(display(), kUnit, &error)) << error;
    ASSERT_TRUE(sim::write_backlight(display(), std::atof(kBacklight), &error)) << error;
    ASSERT_TRUE(sim::write_lut3d_image(display(), lut3d, &error)) << error;
    ASSERT_TRUE(sim::write_lut1d_image(display(), lut1d, &error)) << error;
    ASSERT_TRUE(sim::write_white_balance(display(), wb, &error)) << error;
    testsupport::write_file(files() + "/lut3d.bin", lut3d);
    testsupport::write_file(files() + "/lut1d.bin", lut1d);
    testsupport::write_file(files() + "/wb.csv", formats::format_code_lines(wb));
  }

  std::string display() const { return dir.file("display"); }
  std::string files() const { return dir.file("files"); }

  // vpanel's 125 test colours, X, Y, Z per row.
  std::vector<std::vector<double>> vpanel_measure(const std::vector<std::string>& extra) const {
    std::vector<std::string> args = {"measure", "--folder", files(), "--kind", "adjust",
                                     "--lut", files() + "/lut3d.bin", "--lut1d",
                                     files() + "/lut1d.bin", "--wb", files() + "/wb.csv",
                                     "--backlight", kBacklight, "--unit", std::to_string(kUnit)};
    args.insert(args.end(), extra.begin(), extra.end());
    const testsupport::ProcessResult r =
        testsupport::run_process(std::string(PVS_BIN_DIR) + "/vpanel", args);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    return testsupport::number_rows(testsupport::read_file(files() + "/MeasureAdjustColor.csv"));
  }

  // The same colours through the adapter, one patch on screen at a time, in one session.
  void expect_adapter_reads(const std::vector<std::vector<double>>& expected) {
    ASSERT_EQ(callI1PRO3_GetDevices_retCount(), 1u);
    ASSERT_EQ(callI1PRO3_OpenDevice_retEC(), 0);
    ASSERT_EQ(callI1PRO3_Calibrate(), 0);
    const std::vector<sim::CodeTriple> patches = sim::adjust_patches();
    ASSERT_EQ(expected.size(), patches.size());
    for (size_t i = 0; i < patches.size(); ++i) {
      std::string error;
      ASSERT_TRUE(sim::write_patch(display(), patches[i], &error)) << error;
      ASSERT_EQ(callTriggerMeasurement_retEC(), 0) << i;
      const double X = expected[i][0], Y = expected[i][1], Z = expected[i][2];
      const double sum = X + Y + Z;
      ASSERT_GT(sum, 0.0) << i;
      // vpanel writes six decimals (each component within 5e-7), the adapter a float: the
      // chromaticity is within 2e-6 / sum of vpanel's, Y within 5e-7 plus a float's step.
      const double chromaticity_tolerance = 2e-6 / sum + 1e-7;
      EXPECT_NEAR(callTriggerMeasurement_retTristimulus_x(), X / sum, chromaticity_tolerance) << i;
      EXPECT_NEAR(callTriggerMeasurement_retTristimulus_y(), Y / sum, chromaticity_tolerance) << i;
      EXPECT_NEAR(callTriggerMeasurement_retTristimulus_Y(), Y, 5e-7 + 1.2e-7 * Y) << i;
    }
    EXPECT_EQ(callI1PRO3_CloseDevice(), 0);
  }

  testsupport::TempDir dir;
  testsupport::ScopedEnv display_folder{sim::kDisplayStateVariable, display()};
};

TEST_F(AdapterAndVpanel, ReadTheSameColoursWithoutNoise) {
  const std::vector<std::vector<double>> colours = vpanel_measure({});
  // The LUTs matter: the white is not the panel's own.
  sim::VirtualPanel bare;
  bare.params = sim::unit_panel(kUnit);
  ASSERT_GT(std::fabs(colours.back()[1] - sim::measure(bare, {4095, 4095, 4095}).Y), 100.0);
  expect_adapter_reads(colours);
}

formats::InstrumentAccount account_in(const std::string& folder) {
  formats::InstrumentAccount account;
  std::string error;
  EXPECT_TRUE(formats::read_instrument_account(folder, &account, &error)) << error;
  return account;
}

TEST_F(AdapterAndVpanel, TakeTheSameTimeAndShareTheAccountOfAFolder) {
  expect_adapter_reads(vpanel_measure({}));
  const formats::InstrumentAccount adapter = account_in(display());
  const formats::InstrumentAccount direct = account_in(files());
  EXPECT_EQ(adapter.readings, 125u);
  EXPECT_EQ(direct.readings, 125u);
  EXPECT_EQ(adapter.settles, direct.settles);
  // Both from the same luminances (vpanel's six decimals against the adapter's doubles).
  EXPECT_NEAR(adapter.reading_s, direct.reading_s, 1e-3);
  EXPECT_GT(direct.reading_s, 125 * 0.4 + 1.0);
  EXPECT_EQ(adapter.calibrations, 1u);
  EXPECT_EQ(direct.calibrations, 0u);
  EXPECT_NEAR(adapter.total_s(), direct.total_s() + 5.0, 1e-3);

  // Another process reads the adapter's account and carries it on: vpanel in the state folder.
  const testsupport::ProcessResult r = testsupport::run_process(
      std::string(PVS_BIN_DIR) + "/vpanel", {"measure", "--folder", display(), "--kind", "judge"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  const formats::InstrumentAccount carried = account_in(display());
  EXPECT_EQ(carried.readings, 125u + 69u);
  EXPECT_EQ(carried.calibrations, 1u);
  EXPECT_GT(carried.total_s(), adapter.total_s() + 69 * 0.4);
}

TEST_F(AdapterAndVpanel, ReadTheSameColoursWithTheSameNoise) {
  testsupport::write_file(display() + "/Instrument.txt", "NoiseSeed=11\n");
  const std::vector<std::vector<double>> quiet = vpanel_measure({});
  const std::vector<std::vector<double>> noisy = vpanel_measure({"--noise-seed", "11"});
  ASSERT_NE(quiet.back()[1], noisy.back()[1]);
  expect_adapter_reads(noisy);
}

}  // namespace
