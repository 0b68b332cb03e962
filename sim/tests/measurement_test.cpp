/*
 * Checks the patch lists, the noise and the backlight of the simulated measurement. Noise is
 * tested by running equal and different seeds side by side and by comparing the spread of many
 * readings with its expected size. The other measurements are held against noise-free values,
 * exactly where no rounding can come in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "sim/measurement.h"

namespace {

using lutcore::Xyz;

// LUTs and backlight keep their defaults, so a reading is the unit's own emission at full light.
sim::VirtualPanel panel_of(uint32_t unit) {
  sim::VirtualPanel panel;
  panel.params = sim::unit_panel(unit);
  return panel;
}

TEST(Measurement, PatchSetsFollowTheFrontEndsOrder) {
  const std::vector<sim::CodeTriple> adjust = sim::adjust_patches();
  ASSERT_EQ(adjust.size(), 125u);
  EXPECT_EQ(adjust[0], (sim::CodeTriple{0, 0, 0}));
  EXPECT_EQ(adjust[1], (sim::CodeTriple{0, 0, 1024}));  // blue fastest
  EXPECT_EQ(adjust[5], (sim::CodeTriple{0, 1024, 0}));
  // The index is 25 * red + 5 * green + blue with levels 0..4, so this is red level 3, or 3 * 1024
  // = 3072. Level 4 is 4095, since 4096 is not a code.
  EXPECT_EQ(adjust[25 * 3], (sim::CodeTriple{3072, 0, 0}));
  EXPECT_EQ(adjust[124], (sim::CodeTriple{4095, 4095, 4095}));

  const std::vector<sim::CodeTriple> judge = sim::judge_patches();
  ASSERT_EQ(judge.size(), 69u);
  // The figures in brackets are grid levels 256 codes apart: 12 * 256 = 3072 and 14 * 256 = 3584.
  EXPECT_EQ(judge[0], (sim::CodeTriple{0, 0, 3072}));        // (0, 0, 12)
  EXPECT_EQ(judge[43], (sim::CodeTriple{3584, 3584, 0}));    // (14, 14, 0) before (14, 2, 2)
  EXPECT_EQ(judge[60], (sim::CodeTriple{0, 0, 0}));
  EXPECT_EQ(judge[68], (sim::CodeTriple{4095, 4095, 4095}));
}

TEST(Measurement, NoiseIsOffByDefault) {
  const sim::VirtualPanel panel = panel_of(1);
  sim::MeasurementNoise noise;
  const std::vector<Xyz> first = sim::measure_patches(panel, sim::adjust_patches(), noise);
  const std::vector<Xyz> second = sim::measure_patches(panel, sim::adjust_patches(), noise);
  for (size_t i = 0; i < first.size(); ++i) {
    const Xyz exact = sim::measure(panel, sim::adjust_patches()[i]);
    ASSERT_EQ(first[i].Y, exact.Y);
    ASSERT_EQ(second[i].X, exact.X);
  }
}

TEST(Measurement, NoiseIsSeededAndOfAnInstrumentsSize) {
  const sim::VirtualPanel panel = panel_of(1);
  const std::vector<sim::CodeTriple> whites(2000, sim::CodeTriple{4095, 4095, 4095});
  // Generators a and b must agree reading by reading; c differs from them in the seed alone.
  sim::MeasurementNoise a = sim::make_noise(9, 1), b = sim::make_noise(9, 1), c = sim::make_noise(10, 1);
  const std::vector<Xyz> ma = sim::measure_patches(panel, whites, a);
  const std::vector<Xyz> mb = sim::measure_patches(panel, whites, b);
  const std::vector<Xyz> mc = sim::measure_patches(panel, whites, c);
  const double exact = sim::measure(panel, whites[0]).Y;
  double sum_sq = 0.0;
  for (size_t i = 0; i < ma.size(); ++i) {
    ASSERT_EQ(ma[i].Y, mb[i].Y);
    // Deviations are taken from the noise-free value and not from the sample mean, so a constant
    // bias would also push the figure up.
    sum_sq += (ma[i].Y - exact) * (ma[i].Y - exact);
  }
  EXPECT_NE(ma[0].Y, mc[0].Y);
  // The two relative parts combine to sqrt(0.0010^2 + 0.0005^2) = 0.00112. The fixed floor of
  // 0.002 cd/m2 hardly counts at the luminance of white.
  const double relative_spread = std::sqrt(sum_sq / static_cast<double>(ma.size())) / exact;
  EXPECT_GT(relative_spread, 0.0008);  // about 0.11 %: common and per-component parts
  EXPECT_LT(relative_spread, 0.0015);
}

TEST(Measurement, TheBacklightScalesEverythingThePanelEmitsBlackIncluded) {
  sim::VirtualPanel full = panel_of(2);
  full.luts.white_balance = std::vector<sim::LutEntry>(1024, sim::LutEntry{100, 2000, 4095});
  sim::VirtualPanel dimmed = full;
  // A quarter is a power of two, so the scaling adds no rounding of its own.
  dimmed.backlight = 0.25;
  for (const sim::CodeTriple& patch : {sim::CodeTriple{0, 0, 0}, sim::CodeTriple{4095, 4095, 4095},
                                       sim::CodeTriple{3000, 12.5, 700}}) {
    const Xyz a = sim::measure(full, patch), b = sim::measure(dimmed, patch);
    EXPECT_GT(a.Y, 0.0);
    EXPECT_DOUBLE_EQ(b.X, 0.25 * a.X);
    EXPECT_DOUBLE_EQ(b.Y, 0.25 * a.Y);
    EXPECT_DOUBLE_EQ(b.Z, 0.25 * a.Z);
  }
  // Full light is the default and measures the panel's own emission exactly.
  const double drive[3] = {1.0, 1.0, 1.0};
  EXPECT_EQ(sim::measure(panel_of(2), {4095, 4095, 4095}).Y, sim::panel_emission(sim::unit_panel(2), drive).Y);

  // Just outside each end, and NaN, which a plain test for "below 0 or above 1" would let through.
  for (const double level : {-0.01, 1.01, std::nan("")}) {
    dimmed.backlight = level;
    EXPECT_THROW(sim::measure(dimmed, {0, 0, 0}), std::invalid_argument) << level;
  }
}

}  // namespace
