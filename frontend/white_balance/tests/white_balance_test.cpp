#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "lutcore/cielab.h"
#include "lutcore/eval_grid.h"
#include "formats/backlight.h"
#include "sim/model_white_balance.h"

namespace {

using lutcore::Chromaticity;
using lutcore::Xyz;

constexpr Chromaticity kD65{0.3127, 0.3290};

// The grey ramp of a custom target: level k shows min(1, (k/16)^2.2) of the white.
white_balance::GreyRamp ramp_of(const Chromaticity& white, double luminance) {
  white_balance::GreyRamp ramp;
  for (int k = 0; k < white_balance::kGreyLevels; ++k) {
    ramp[k] = std::min(1.0, std::pow(k / 16.0, 2.2)) * lutcore::xyz_from_chromaticity(white, luminance);
  }
  return ramp;
}

// Largest dE*ab of the eight grey evaluation colours above black (positions 62..69), measured
// without noise through an identity 3D LUT and the table at its backlight, against `ramp`
// relative to its white.
double largest_grey_error(uint32_t unit, const white_balance::WhiteBalanceResult& balance, const white_balance::GreyRamp& ramp) {
  sim::VirtualPanel panel;
  panel.params = sim::unit_panel(unit);
  panel.luts.lut3d = sim::identity_lut3d();
  panel.luts.white_balance = balance.table;
  panel.backlight = balance.backlight;
  sim::MeasurementNoise no_noise;
  const std::vector<Xyz> shown = sim::measure_patches(panel, lutcore::judge_patches(), no_noise);
  double largest = 0.0;
  for (int position = lutcore::kEvalBlackPosition + 1; position <= lutcore::kEvalWhitePosition; ++position) {
    const int level = (position - lutcore::kEvalBlackPosition) * 2;  // greys (2, 2, 2) .. (16, 16, 16)
    largest = std::max(largest, lutcore::delta_e_ab(shown[position], ramp[level], ramp[16]));
  }
  return largest;
}

void expect_monotone(const std::vector<lutcore::LutEntry>& table) {
  ASSERT_EQ(table.size(), 1024u);
  for (size_t j = 1; j < table.size(); ++j) {
    for (int c = 0; c < 3; ++c) ASSERT_GE(table[j][c], table[j - 1][c]) << "entry " << j << " channel " << c;
  }
}

TEST(WhiteBalance, GreysMatchTheTargetOnSeveralUnits) {
  struct Case {
    const char* what;
    double luminance;
  };
  // The custom target's white at 120 cd/m2, and the standard tables' at 600 cd/m2.
  for (const Case& target : {Case{"120 cd/m2", 120.0}, Case{"600 cd/m2", 600.0}}) {
    const white_balance::GreyRamp ramp = ramp_of(kD65, target.luminance);
    for (const uint32_t unit : {0u, 1u, 4u, 9u, 23u}) {
      sim::MeasurementNoise no_noise;
      const white_balance::WhiteBalanceResult result = sim::balance_white(sim::unit_panel(unit), ramp, no_noise);
      const std::string where = std::string(target.what) + ", unit " + std::to_string(unit);
      expect_monotone(result.table);
      EXPECT_FALSE(result.white_lowered || result.white_colour_clipped) << where;
      EXPECT_LT(largest_grey_error(unit, result, ramp), 0.5) << where;
      // 13 readings fit the model, 17 check the greys, 17 after the smoothed correction, 10 more.
      EXPECT_LE(result.measurements, 57) << where;
      // The procedure's own check through the table agrees, and it reports what it cannot reach:
      // the target black is 0, below the panel's black; level 1 (0.27 cd/m2 at 120) lies above
      // it, since the backlight dims the black with the white.
      for (int k = 1; k < white_balance::kGreyLevels; ++k) EXPECT_TRUE(result.reached[k]) << where << " level " << k;
      EXPECT_FALSE(result.reached[0]) << where;
    }
  }
  sim::MeasurementNoise no_noise;
  const white_balance::WhiteBalanceResult dim = sim::balance_white(sim::unit_panel(1), ramp_of(kD65, 120.0), no_noise);
  // Near black every channel rises from drive 0: a channel held at 0 there (to tint greys against
  // the bluish black) would leave the 3D LUT a range of codes in which that channel does nothing.
  for (int c = 0; c < 3; ++c) {
    for (int j = 0; j < 128; ++j) ASSERT_GT(dim.table[j + 16][c], dim.table[j][c]) << c << " at " << j;
  }
}

TEST(WhiteBalance, TheBacklightCarriesTheLuminanceAndTheTableKeepsTheDigitalRange) {
  const sim::PanelParams unit = sim::unit_panel(1);
  sim::MeasurementNoise no_noise;
  const white_balance::WhiteBalanceResult at_120 = sim::balance_white(unit, ramp_of(kD65, 120.0), no_noise);
  // The brightest D65 white of the unit at full backlight, from the level chosen for 120 cd/m2
  // (2 % above the target, rounded up to a step of the control).
  const double brightest = 1.02 * 120.0 / at_120.backlight;
  ASSERT_GT(brightest, 600.0);
  ASSERT_LT(brightest, 760.0);  // below the native white: D65 needs one channel turned down

  struct Case {
    double luminance;
    bool dimmed;
    bool lowered;
  };
  const Case cases[] = {
      {120.0, true, false},
      {600.0, true, false},
      {0.995 * brightest, false, false},  // within the headroom: full backlight, white reached
      {900.0, false, true},                // brighter than the unit shows: lowered at full backlight
  };
  for (const Case& c : cases) {
    const white_balance::GreyRamp ramp = ramp_of(kD65, c.luminance);
    const white_balance::WhiteBalanceResult r = sim::balance_white(unit, ramp, no_noise);
    const std::string where = std::to_string(c.luminance) + " cd/m2";
    EXPECT_EQ(r.white_lowered, c.lowered) << where;
    EXPECT_TRUE(r.reached[16]) << where;
    EXPECT_LT(largest_grey_error(1, r, r.ramp), 0.5) << where;
    const lutcore::LutEntry& top = r.table.back();
    const int largest_drive = std::max({top[0], top[1], top[2]});
    if (c.dimmed) {
      // `brightest` is known to a step of the control at 120 cd/m2: 0.06 %.
      const double expected = 1.02 * c.luminance / brightest;
      EXPECT_NEAR(r.backlight, expected, 0.001 * expected + 1.0 / formats::kBacklightSteps) << where;
      EXPECT_NEAR(r.backlight * formats::kBacklightSteps, std::round(r.backlight * formats::kBacklightSteps), 1e-6) << where;
      // The white keeps nearly the whole digital range: 2 % of luminance below full drive.
      EXPECT_GT(largest_drive, 4000) << where;
      EXPECT_LT(largest_drive, 4090) << where;
    } else {
      EXPECT_EQ(r.backlight, 1.0) << where;
      EXPECT_GT(largest_drive, 4050) << where;
    }
  }
}

TEST(WhiteBalance, WithNoiseGreysStayWithinTheInstrumentsReach) {
  const white_balance::GreyRamp ramp = ramp_of(kD65, 120.0);
  for (const uint32_t unit : {1u, 2u, 21u}) {
    sim::MeasurementNoise noise = sim::make_noise(5, unit);
    const white_balance::WhiteBalanceResult result = sim::balance_white(sim::unit_panel(unit), ramp, noise);
    expect_monotone(result.table);
    EXPECT_LT(largest_grey_error(unit, result, ramp), 0.5) << "unit " << unit;
    for (int k = 2; k < white_balance::kGreyLevels; ++k) EXPECT_TRUE(result.reached[k]) << "unit " << unit << " level " << k;
    EXPECT_LE(result.measurements, 57) << "unit " << unit;
    // The noise depends on the seed, the unit and the order of the patches only.
    sim::MeasurementNoise again = sim::make_noise(5, unit);
    EXPECT_EQ(sim::balance_white(sim::unit_panel(unit), ramp, again).table, result.table);
  }
}

TEST(WhiteBalance, TooBrightAWhiteIsLoweredKeepingItsColourAndCurve) {
  const white_balance::GreyRamp ramp = ramp_of(kD65, 900.0);  // the panel's native white is about 760
  sim::MeasurementNoise no_noise;
  const white_balance::WhiteBalanceResult result = sim::balance_white(sim::unit_panel(3), ramp, no_noise);
  EXPECT_TRUE(result.white_lowered);
  EXPECT_FALSE(result.white_colour_clipped);
  EXPECT_EQ(result.backlight, 1.0);
  const double scale = result.ramp[16].Y / ramp[16].Y;
  EXPECT_GT(scale, 0.6);
  EXPECT_LT(scale, 0.9);
  for (int k = 0; k < white_balance::kGreyLevels; ++k) EXPECT_NEAR(result.ramp[k].Z, scale * ramp[k].Z, 1e-9) << k;
  // The lowered white is the brightest of its colour: one channel is at (or next to) full drive.
  const lutcore::LutEntry& top = result.table.back();
  EXPECT_GE(std::max({top[0], top[1], top[2]}), 4080);
  EXPECT_LT(largest_grey_error(3, result, result.ramp), 0.5);
}

TEST(WhiteBalance, AWhiteColourThePanelCannotShowIsMovedTowardsItsOwnWhite) {
  // (0.10, 0.60) lies outside the panel's triangle (green corner about (0.25, 0.70)).
  const Chromaticity asked{0.10, 0.60};
  sim::MeasurementNoise no_noise;
  const white_balance::WhiteBalanceResult result = sim::balance_white(sim::unit_panel(1), ramp_of(asked, 100.0), no_noise);
  EXPECT_TRUE(result.white_colour_clipped);
  EXPECT_TRUE(result.reached[16]);
  // On the line from the panel's white (full drive) to the colour asked, part of the way.
  sim::VirtualPanel panel;
  panel.params = sim::unit_panel(1);
  const Chromaticity native = lutcore::chromaticity_of(sim::measure(panel, {4095, 4095, 4095}));
  const Chromaticity got = lutcore::chromaticity_of(result.ramp[16]);
  const double cross = (got.x - native.x) * (asked.y - native.y) - (got.y - native.y) * (asked.x - native.x);
  EXPECT_NEAR(cross, 0.0, 1e-9);
  const double along = (got.x - native.x) / (asked.x - native.x);
  EXPECT_GT(along, 0.3);
  EXPECT_LT(along, 1.0);
  expect_monotone(result.table);
}

// Devices with a coarse brightness control, as a display's serial control offers it: the model
// behind them, and a record of what the procedure set.
class CoarseControlDevices : public white_balance::WhiteBalanceDevices {
 public:
  CoarseControlDevices(uint32_t unit, int steps) : steps_(steps) { panel_.params = sim::unit_panel(unit); }
  Xyz read_patch(const lutcore::CodeTriple& codes) override {
    ++readings;
    return sim::measure(panel_, codes);
  }
  int backlight_steps() const override { return steps_; }
  void set_backlight(double level) override {
    levels_set.push_back(level);
    panel_.backlight = level;
  }
  void load_white_balance(const std::vector<lutcore::LutEntry>& table) override {
    tables_loaded.push_back(table);
    panel_.luts.white_balance = table;
  }
  int readings = 0;
  std::vector<double> levels_set;
  std::vector<std::vector<lutcore::LutEntry>> tables_loaded;

 private:
  sim::VirtualPanel panel_;
  int steps_;
};

TEST(WhiteBalance, WorksThroughTheDevicesItIsGivenInTheStepsOfTheirControl) {
  const white_balance::GreyRamp ramp = ramp_of(kD65, 120.0);
  for (const int steps : {31, 100}) {
    CoarseControlDevices devices(1, steps);
    const white_balance::WhiteBalanceResult r = white_balance::balance_white(devices, ramp);
    const std::string where = std::to_string(steps) + " steps";
    // One level set, a whole step of the control, at or above the headroom asked for; the
    // table loaded for the check and after each round of corrections (the last one is the
    // result), and every reading counted.
    ASSERT_EQ(devices.levels_set.size(), 1u) << where;
    EXPECT_EQ(devices.levels_set[0], r.backlight) << where;
    EXPECT_NEAR(r.backlight * steps, std::round(r.backlight * steps), 1e-9) << where;
    ASSERT_GE(devices.tables_loaded.size(), 1u) << where;
    EXPECT_LE(devices.tables_loaded.size(), 4u) << where;
    EXPECT_EQ(devices.tables_loaded.back(), r.table) << where;
    EXPECT_EQ(devices.readings, r.measurements) << where;
    // A coarser step leaves more headroom, and the greys are reached all the same.
    for (int k = 1; k < white_balance::kGreyLevels; ++k) EXPECT_TRUE(r.reached[k]) << where << " level " << k;
    EXPECT_LT(largest_grey_error(1, r, ramp), 0.5) << where;
    expect_monotone(r.table);
  }
  CoarseControlDevices none(1, 0);
  EXPECT_THROW(white_balance::balance_white(none, ramp), std::invalid_argument);
}

TEST(WhiteBalance, RefusesARampWithoutAUsableWhite) {
  white_balance::GreyRamp ramp = ramp_of(kD65, 120.0);
  struct Case {
    const char* what;
    int level;
    Xyz colour;
    const char* message;
  };
  const Case cases[] = {
      {"black white", 16, {0, 0, 0}, "the target white (16, 16, 16) needs positive X, Y and Z"},
      {"negative Z", 16, {100, 100, -1}, "needs positive X, Y and Z"},
      {"not a number", 5, {std::nan(""), 1, 1}, "grey level 5 is not a finite colour"},
  };
  for (const Case& c : cases) {
    white_balance::GreyRamp bad = ramp;
    bad[c.level] = c.colour;
    std::string error;
    EXPECT_FALSE(white_balance::check_grey_ramp(bad, &error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    sim::MeasurementNoise no_noise;
    EXPECT_THROW(sim::balance_white(sim::unit_panel(1), bad, no_noise), std::invalid_argument) << c.what;
  }
  std::string error;
  EXPECT_TRUE(white_balance::check_grey_ramp(ramp, &error)) << error;
  EXPECT_THROW(white_balance::grey_ramp_of(std::vector<Xyz>(4912)), std::invalid_argument);
}

}  // namespace
