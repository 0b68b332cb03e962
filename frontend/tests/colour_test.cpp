// Colour differences, their statistics and the spectral locus.
#include <gtest/gtest.h>

#include <cmath>

#include "report/colour_stats.h"
#include "lutcore/ciede2000.h"
#include "lutcore/cielab.h"
#include "lutcore/eval_grid.h"
#include "report/spectral_locus.h"

namespace {

using lutcore::Lab;

// The white position gets a real white because the colours are converted to Lab relative to it;
// with grey there, the reference white would be as dark as the patches.
calibrate::EvalSet grey_targets() {
  calibrate::EvalSet set;
  for (auto& c : set) c = {50.0, 50.0, 50.0};
  set[lutcore::kEvalWhitePosition] = {95.047, 100.0, 108.883};
  return set;
}

TEST(ColourStats, DifferencesAreTakenAgainstTheTargetWhite) {
  const calibrate::EvalSet targets = grey_targets();
  calibrate::EvalSet measured = targets;
  measured[0] = {60.0, 60.0, 60.0};  // 20 % brighter than its target, same chromaticity
  const calibrate::ColourDifferences d = calibrate::colour_differences(measured, targets);
  // Both colours use the target's white, not the measured one, which is the rule under test.
  const Lab t = lutcore::lab_from_xyz(targets[0], targets[lutcore::kEvalWhitePosition]);
  const Lab m = lutcore::lab_from_xyz(measured[0], targets[lutcore::kEvalWhitePosition]);
  // The nested hypot is the Euclidean distance over L, a and b. L alone rises from about 76.1 (Y
  // 50 of 100) to about 81.8 (Y 60), which is why the difference must exceed 5.
  EXPECT_NEAR(d.ab[0], std::hypot(m.L - t.L, std::hypot(m.a - t.a, m.b - t.b)), 1e-12);
  EXPECT_GT(d.ab[0], 5.0);
  EXPECT_NEAR(d.de2000[0], lutcore::ciede2000(t, m), 1e-12);
  // The other measurements are copies of their targets, so exact zero is expected, without a
  // tolerance.
  for (size_t k = 1; k < d.ab.size(); ++k) EXPECT_EQ(d.ab[k], 0.0) << k;
}

TEST(ColourStats, SpreadLeavesOutBlack) {
  calibrate::EvalValues v{};
  for (size_t k = 0; k < v.size(); ++k) v[k] = static_cast<double>(k);  // 0..68
  // 1000 lies far above the other values, so counting black by mistake would show in the mean and
  // the maximum alike.
  v[lutcore::kEvalBlackPosition] = 1000.0;
  const calibrate::Spread s = calibrate::spread_without_black(v);
  // The 68 counted values are 0..59 and 61..68: sum 1770 + 516 = 2286.
  EXPECT_NEAR(s.mean, 2286.0 / 68.0, 1e-12);
  // With 60 left out, the sorted values from index 60 on are one higher than their index: index 63
  // holds 64 and index 64 holds 65.
  EXPECT_EQ(s.max, 68.0);
  // Rank 0.95 * 67 = 63.65 between the sorted values 64 and 65 (the 64th and 65th counted).
  EXPECT_NEAR(s.p95, 64.0 + 0.65 * 1.0, 1e-9);
}

TEST(ColourStats, WithinMeansNotAboveAndBlackIsNotCounted) {
  calibrate::EvalValues de{}, tol{};
  tol.fill(3.0);
  de.fill(1.0);
  de[0] = 3.0;                               // equal to its tolerance: within
  de[1] = 3.0000001;                         // just above: outside
  de[lutcore::kEvalBlackPosition] = 50.0;    // never counted
  const calibrate::WithinCount c = calibrate::count_within(de, tol);
  // 69 positions less black leave 68 counted; of these only position 1 is outside, so 67 are
  // within.
  EXPECT_EQ(c.counted, 68);
  EXPECT_EQ(c.within, 67);
}

TEST(SpectralLocus, FollowsTheTabulatedLocus) {
  // CIE 1931 spectral chromaticities as tabulated.
  const struct {
    double nm, x, y;
  } points[] = {
      {450, 0.1566, 0.0177}, {480, 0.0913, 0.1327}, {500, 0.0082, 0.5384}, {520, 0.0743, 0.8338},
      {550, 0.3016, 0.6923}, {580, 0.5125, 0.4866}, {620, 0.6915, 0.3083}, {650, 0.7260, 0.2740},
  };
  for (const auto& p : points) {
    // The 0.015 margin lets the function approximate the table instead of reproducing it digit for
    // digit.
    const lutcore::Chromaticity c = calibrate::spectral_chromaticity(p.nm);
    EXPECT_NEAR(c.x, p.x, 0.015) << p.nm;
    EXPECT_NEAR(c.y, p.y, 0.015) << p.nm;
  }
  // A step of 1 nm with both ends included gives 650 - 420 + 1 = 231 points.
  const std::vector<lutcore::Chromaticity> locus = calibrate::spectral_locus(1.0);
  ASSERT_EQ(locus.size(), 231u);  // 420..650 nm
  EXPECT_NEAR(locus.front().x, 0.1714, 0.015);  // deep violet end
  EXPECT_NEAR(locus.back().x, 0.7260, 0.015);   // red end
}

}  // namespace
