// The colour vocabulary: CIELAB and its differences, 3x3 inverses and the matrix of a colour
// space's primaries.
#include <gtest/gtest.h>

#include <cmath>

#include "lutcore/ciede2000.h"
#include "lutcore/cielab.h"
#include "lutcore/colour_spaces.h"

namespace {

using lutcore::Lab;
using lutcore::Xyz;

// Pairs from the published test data of the CIEDE2000 formula, chosen to cover each term: pure
// hue and chroma steps in the blue, the near-neutral a* stretch, mean hues either side of the
// 0/360 and 180 degree wrap, and large differences in every direction.
TEST(Ciede2000, PublishedReferencePairs) {
  const struct {
    Lab a, b;
    double expected;
  } pairs[] = {
      {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
      {{50.0, -1.3802, -84.2814}, {50.0, 0.0, -82.7485}, 1.0000},
      {{50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}, 2.3669},
      {{50.0, 2.49, -0.001}, {50.0, -2.49, 0.0009}, 7.1792},
      {{50.0, 2.49, -0.001}, {50.0, -2.49, 0.0011}, 7.2195},
      {{50.0, -0.001, 2.49}, {50.0, 0.0009, -2.49}, 4.8045},
      {{50.0, -0.001, 2.49}, {50.0, 0.0011, -2.49}, 4.7461},
      {{50.0, 2.5, 0.0}, {50.0, 0.0, -2.5}, 4.3065},
      {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
      {{50.0, 2.5, 0.0}, {61.0, -5.0, 29.0}, 22.8977},
      {{50.0, 2.5, 0.0}, {56.0, -27.0, -3.0}, 31.9030},
      {{50.0, 2.5, 0.0}, {58.0, 24.0, 15.0}, 19.4535},
      {{50.0, 2.5, 0.0}, {50.0, 3.1736, 0.5854}, 1.0000},
  };
  for (const auto& p : pairs) {
    EXPECT_NEAR(lutcore::ciede2000(p.a, p.b), p.expected, 5e-5) << p.b.L << ", " << p.b.a << ", " << p.b.b;
    EXPECT_NEAR(lutcore::ciede2000(p.b, p.a), p.expected, 5e-5) << "reversed";
  }
  EXPECT_EQ(lutcore::ciede2000({40.0, 10.0, -5.0}, {40.0, 10.0, -5.0}), 0.0);
}

// The XYZ form is the array form with L = L*, on both branches of f(t).
TEST(Cielab, WhiteIsLightness100AndDarkColoursTakeTheLinearBranch) {
  const Xyz white{95.047, 100.0, 108.883};
  const Lab w = lutcore::lab_from_xyz(white, white);
  EXPECT_DOUBLE_EQ(w.L, 100.0);
  EXPECT_DOUBLE_EQ(w.a, 0.0);
  EXPECT_DOUBLE_EQ(w.b, 0.0);
  // Y/Yn = 0.001 lies below (6/29)^3: L* = 903.3 * 0.001.
  const Lab dark = lutcore::lab_from_xyz(0.001 * white, white);
  EXPECT_NEAR(dark.L, 0.9032962962963, 1e-12);
  const double v[3] = {20.0, 30.0, 40.0}, n[3] = {95.047, 100.0, 108.883};
  const Lab by_array = lutcore::xyz_to_lab(v, n);
  const Lab by_xyz = lutcore::lab_from_xyz({20.0, 30.0, 40.0}, white);
  EXPECT_EQ(by_array.L, by_xyz.L);
  EXPECT_EQ(by_array.a, by_xyz.a);
  EXPECT_EQ(by_array.b, by_xyz.b);
  EXPECT_DOUBLE_EQ(lutcore::delta_e_ab(Xyz{20.0, 30.0, 40.0}, white, white),
                   lutcore::delta_e_ab(by_xyz, w));
}

TEST(Matrix3, InverseUndoesTheMatrixAndASingularOneIsRefused) {
  const lutcore::Mat3 m{{{2.0, 1.0, 0.0}, {0.0, 3.0, 1.0}, {1.0, 0.0, 4.0}}};
  lutcore::Mat3 inv;
  ASSERT_TRUE(lutcore::invert(m, &inv));
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      double sum = 0.0;
      for (int k = 0; k < 3; ++k) sum += m.m[r][k] * inv.m[k][c];
      EXPECT_NEAR(sum, r == c ? 1.0 : 0.0, 1e-15) << r << "," << c;
    }
  }
  const lutcore::Mat3 singular{{{1.0, 2.0, 3.0}, {2.0, 4.0, 6.0}, {0.0, 1.0, 1.0}}};
  lutcore::Mat3 untouched;
  untouched.m[1][1] = 7.0;
  EXPECT_FALSE(lutcore::invert(singular, &untouched));
  EXPECT_EQ(untouched.m[1][1], 7.0);
}

// Full red, green and blue add up to the white; each column has its primary's chromaticity.
TEST(ColourSpaces, PrimariesMatrixMeetsTheWhiteAndRefusesCollinearPrimaries) {
  for (const lutcore::StandardSpace& s : lutcore::standard_spaces()) {
    const Xyz white = lutcore::xyz_from_chromaticity(s.white, s.white_luminance);
    lutcore::Mat3 m;
    ASSERT_TRUE(lutcore::primaries_matrix(s.red, s.green, s.blue, white, &m)) << s.name;
    const double full[3] = {1.0, 1.0, 1.0}, red[3] = {1.0, 0.0, 0.0};
    const Xyz sum = lutcore::multiply(m, full);
    EXPECT_NEAR(sum.X, white.X, 1e-9) << s.name;
    EXPECT_NEAR(sum.Y, white.Y, 1e-9) << s.name;
    EXPECT_NEAR(sum.Z, white.Z, 1e-9) << s.name;
    EXPECT_NEAR(lutcore::chromaticity_of(lutcore::multiply(m, red)).x, s.red.x, 1e-12) << s.name;
  }
  lutcore::Mat3 m;
  EXPECT_FALSE(lutcore::primaries_matrix({0.25, 0.25}, {0.5, 0.25}, {0.75, 0.25}, {95.0, 100.0, 108.0}, &m));
  EXPECT_EQ(lutcore::chromaticity_of({}).x, 0.0);  // black has no chromaticity: (0, 0)
}

}  // namespace
