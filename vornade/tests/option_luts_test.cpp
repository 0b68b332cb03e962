/*
 * Checks the option and derived LUT builders and the 17-level lookup against an identity LUT,
 * where a node's output codes are just its own levels in code form, so expected values can be
 * worked out by hand. The builders write into caller-owned tables; those for the option families
 * are prefilled with 7, which shows up a table that was left alone. For the derived LUTs the
 * expected colours come from a matrix computed here from the primaries, then encoded with the same
 * code scale as the identity LUT.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lutcore/colour_spaces.h"
#include "lutcore/grid17.h"
#include "option_luts.h"

namespace {

using lutcore::kNodes;
using lutcore::node_index;
using Lut = std::vector<uint16_t>;

// Views the flat vector as rows of three codes. The view points into the vector's storage, so it
// must not outlive the vector or a resize.
uint16_t (*rows(Lut& lut))[3] { return reinterpret_cast<uint16_t(*)[3]>(lut.data()); }

// Level 13 gives 13 * 256 = 3328, while the last level, 16, gives 4095 and not 4096, so the top
// step is 255 wide.
Lut identity_lut() {
  Lut lut(3 * kNodes);
  for (int n = 0; n < kNodes; ++n) {
    const auto l = lutcore::node_levels(n);
    rows(lut)[n][0] = static_cast<uint16_t>(lutcore::level_code(l.r));
    rows(lut)[n][1] = static_cast<uint16_t>(lutcore::level_code(l.g));
    rows(lut)[n][2] = static_cast<uint16_t>(lutcore::level_code(l.b));
  }
  return lut;
}

// Code of the identity LUT at a real grid coordinate.
double identity_code(double x) { return x < 15 ? 256 * x : 3840 + (x - 15) * 255; }

// Sixteen destination tables with the pointer array the builder takes. The pointers refer to this
// object's own vectors, so a copy would still point into the source object.
struct OptionSet {
  std::vector<Lut> luts = std::vector<Lut>(16, Lut(3 * kNodes, 7));
  uint16_t* pointers[16];
  OptionSet() {
    for (int i = 0; i < 16; ++i) pointers[i] = luts[i].data();
  }
  const uint16_t* at(int lut, int node) { return &luts[lut][3 * node]; }
};

bool is(const uint16_t* v, uint16_t r, uint16_t g, uint16_t b) { return v[0] == r && v[1] == g && v[2] == b; }

// Three kinds of node separate the cases: level 13 is marked in LUTs 0 and 5 alone, level 16 in
// all ten, and a node whose highest level is 12 in none. LUTs 0 to 4 mark in yellow, 5 to 9 in
// magenta, and an unmarked node keeps its source codes.
TEST(OptionFamily, FamilyOneMarksHighAndEdgePoints) {
  Lut source = identity_lut();
  OptionSet options;
  ASSERT_EQ(vornade::BuildOptionFamily(1, rows(source), options.pointers), 0);
  const int near_top = node_index(13, 0, 0), edge = node_index(16, 0, 0), low = node_index(12, 5, 1);
  EXPECT_TRUE(is(options.at(0, near_top), 4095, 4095, 0));
  EXPECT_TRUE(is(options.at(5, near_top), 4095, 0, 4095));
  for (int i : {1, 2, 3, 4, 6, 7, 8, 9}) EXPECT_TRUE(is(options.at(i, near_top), 3328, 0, 0)) << i;
  for (int i = 0; i <= 4; ++i) EXPECT_TRUE(is(options.at(i, edge), 4095, 4095, 0)) << i;
  for (int i = 5; i <= 9; ++i) EXPECT_TRUE(is(options.at(i, edge), 4095, 0, 4095)) << i;
  for (int i = 0; i <= 9; ++i) EXPECT_TRUE(is(options.at(i, low), 3072, 1280, 256)) << i;
  for (int i = 10; i < 16; ++i) EXPECT_TRUE(is(options.at(i, edge), 7, 7, 7)) << i;
}

TEST(OptionFamily, FamilyTwoTouchesOnlyItsTwoLuts) {
  Lut source = identity_lut();
  OptionSet options;
  ASSERT_EQ(vornade::BuildOptionFamily(2, rows(source), options.pointers), 0);
  // Level 14 stays below what LUT 10 marks, so it keeps its own code, 14 * 256 = 3584.
  const int edge = node_index(0, 0, 16), high = node_index(14, 0, 0);
  EXPECT_TRUE(is(options.at(10, edge), 4095, 4095, 0));
  EXPECT_TRUE(is(options.at(11, edge), 4095, 0, 4095));
  EXPECT_TRUE(is(options.at(10, high), 3584, 0, 0));
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(is(options.at(i, edge), 7, 7, 7)) << i;
  EXPECT_EQ(vornade::BuildOptionFamily(3, rows(source), options.pointers), -1);
}

// BT.2020 to BT.709, derived here from the primaries and the D65 white, independently of the
// constants the library uses.
using Matrix3 = lutcore::Mat3;

// The white has Y = 1, so RGB (1, 1, 1) maps to D65 at unit luminance. Both colour spaces go
// through here with the same white, which makes the combined conversion keep greys grey.
Matrix3 rgb_to_xyz(const lutcore::Chromaticity& red, const lutcore::Chromaticity& green,
                   const lutcore::Chromaticity& blue) {
  Matrix3 m;
  EXPECT_TRUE(lutcore::primaries_matrix(red, green, blue, lutcore::xyz_from_chromaticity({0.3127, 0.3290}, 1.0), &m));
  return m;
}

Matrix3 bt2020_to_bt709() {
  const Matrix3 to_xyz = rgb_to_xyz({0.708, 0.292}, {0.170, 0.797}, {0.131, 0.046});
  Matrix3 from_xyz;
  EXPECT_TRUE(lutcore::invert(rgb_to_xyz({0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}), &from_xyz));
  // Must start at zero, because the loops add the products into it.
  Matrix3 out{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 3; ++k) out.m[r][c] += from_xyz.m[r][k] * to_xyz.m[k][c];
  return out;
}

TEST(DerivedLuts, AgreeWithAnIndependentBt2020ToBt709Conversion) {
  Lut srgb = identity_lut();
  Lut grey(3 * kNodes), clip(3 * kNodes);
  ASSERT_EQ(vornade::BuildDerivedLuts(11, rows(srgb), rows(grey), rows(clip)), 0);
  const Matrix3 m = bt2020_to_bt709();

  // White is in gamut: both LUTs give the sRGB LUT's white.
  EXPECT_TRUE(is(&grey[3 * 4912], 4095, 4095, 4095));
  EXPECT_TRUE(is(&clip[3 * 4912], 4095, 4095, 4095));

  // BT.2020 green is outside BT.709: grey of its luma, or the clipped colour.
  const int green = node_index(0, 16, 0);
  const double y_code = std::trunc(0.677998072 * 4095);  // 2776
  // The luma code is truncated first and then looked up as a grid coordinate: 16 * 2776 / 4095 is
  // about 10.846, which gives 2776.68 on the identity scale and rounds to 2777, one above the luma
  // code.
  const auto grey_code = static_cast<uint16_t>(identity_code(16 * y_code / 4095) + 0.5);
  EXPECT_TRUE(is(&grey[3 * green], grey_code, grey_code, grey_code));
  double v[3];
  // The input is pure green, (0, 1, 0), so the converted colour is the matrix's second column.
  for (int r = 0; r < 3; ++r) v[r] = m.m[r][1];  // the green column
  EXPECT_LT(v[0], 0.0);
  EXPECT_GT(v[1], 1.0);
  EXPECT_TRUE(is(&clip[3 * green], 0, 4095, 0));

  // In-gamut points: the clipped LUT is the converted colour, re-encoded, within a code.
  for (const auto& p : {lutcore::Levels{8, 8, 8}, lutcore::Levels{10, 9, 8}, lutcore::Levels{4, 5, 6}}) {
    // Decodes the levels with gamma 2.2. For (8, 8, 8) this is about 0.218 per channel; the matrix
    // leaves grey alone, and encoding brings it back to coordinate 8, code 2048.
    const double s[3] = {std::pow(p.r / 16.0, 2.2), std::pow(p.g / 16.0, 2.2), std::pow(p.b / 16.0, 2.2)};
    const int n = node_index(p.r, p.g, p.b);
    for (int r = 0; r < 3; ++r) {
      const double linear = m.m[r][0] * s[0] + m.m[r][1] * s[1] + m.m[r][2] * s[2];
      // Guards the choice of points: outside 0 to 1 the clipped LUT would no longer equal the
      // plain conversion computed here.
      ASSERT_GT(linear, 0.0);
      ASSERT_LT(linear, 1.0);
      const double expected = identity_code(16 * std::pow(linear, 1 / 2.2));
      EXPECT_NEAR(clip[3 * n + r], expected, 1.0) << n << " channel " << r;
      // In gamut the two LUTs must match exactly; they differ only in how they treat colours
      // outside it.
      EXPECT_EQ(grey[3 * n + r], clip[3 * n + r]);
    }
  }
}

TEST(DerivedLuts, UnsupportedCodesAreRefused) {
  Lut srgb = identity_lut(), a(3 * kNodes), b(3 * kNodes);
  EXPECT_EQ(vornade::BuildDerivedLuts(12, rows(srgb), rows(a), rows(b)), -1);
  EXPECT_EQ(vornade::BuildDerivedLuts(23, rows(srgb), rows(a), rows(b)), 0);
}

TEST(LookupLut17, ReachesTheLastLevelAtSixteen) {
  Lut lut = identity_lut();
  // Coordinate 16 has no level above it, so the lookup has to end on the last node. Halves show
  // the interpolation: 0.5 lies midway between 0 and 256, and 15.5 midway between 3840 and 4095,
  // giving 3967.5 unrounded.
  const double top[3] = {16, 16, 0}, mid[3] = {0.5, 15.5, 2};
  double out[3];
  vornade::LookupLut17(rows(lut), top, out);
  EXPECT_EQ(out[0], 4095.0);
  EXPECT_EQ(out[2], 0.0);
  vornade::LookupLut17(rows(lut), mid, out);
  EXPECT_DOUBLE_EQ(out[0], 128.0);
  EXPECT_DOUBLE_EQ(out[1], 3840 + 127.5);
  EXPECT_DOUBLE_EQ(out[2], 512.0);
}

}  // namespace
