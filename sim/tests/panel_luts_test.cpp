#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "lutcore/grid17.h"
#include "sim/panel_luts.h"
#include "sim/prng.h"

namespace {

using sim::CodeTriple;
using sim::LutEntry;

std::vector<LutEntry> random_lut3d(uint64_t seed) {
  sim::Prng prng = sim::make_prng(seed, 0);
  std::vector<LutEntry> lut(lutcore::kNodes);
  for (LutEntry& e : lut) {
    for (uint16_t& v : e) v = static_cast<uint16_t>(sim::next_u64(prng) % 4096);
  }
  return lut;
}

TEST(PanelLuts, IdentityLutsChangeNothing) {
  const std::vector<LutEntry> id3 = sim::identity_lut3d();
  const std::vector<LutEntry> id1 = sim::identity_lut1d();
  sim::Prng prng = sim::make_prng(3, 0);
  std::vector<CodeTriple> codes = {{0, 0, 0}, {4095, 4095, 4095}, {3840, 3841, 4094}, {255, 256, 257}};
  for (int i = 0; i < 2000; ++i) {
    codes.push_back({static_cast<double>(sim::next_u64(prng) % 4096),
                     static_cast<double>(sim::next_u64(prng) % 4096),
                     static_cast<double>(sim::next_u64(prng) % 4096)});
  }
  for (const CodeTriple& c : codes) {
    const CodeTriple out = sim::apply_lut3d(id3, c);
    for (int ch = 0; ch < 3; ++ch) {
      ASSERT_NEAR(out[ch], c[ch], 1e-9);
      // 1024 integer entries cannot hold the slope 4095/1023 exactly: within half a code.
      ASSERT_NEAR(sim::apply_lut1d(id1, ch, c[ch]), c[ch], 0.5);
    }
  }
}

TEST(PanelLuts, ThreeDLutIsExactAtItsNodes) {
  const std::vector<LutEntry> lut = random_lut3d(11);
  for (int node = 0; node < lutcore::kNodes; ++node) {
    const lutcore::Levels l = lutcore::node_levels(node);
    const CodeTriple out = sim::apply_lut3d(
        lut, {static_cast<double>(lutcore::level_code(l.r)), static_cast<double>(lutcore::level_code(l.g)),
              static_cast<double>(lutcore::level_code(l.b))});
    for (int c = 0; c < 3; ++c) ASSERT_EQ(out[c], lut[node][c]) << node;
  }
}

TEST(PanelLuts, ThreeDLutIsInterpolatedTetrahedrally) {
  // Only node (1, 1, 1) is lit. At fractions (0.5, 0.25, 0.75) of cell (0, 0, 0) the
  // tetrahedron along blue, red, green weighs the far corner with the smallest fraction, 0.25;
  // trilinear interpolation would give it 0.5 * 0.25 * 0.75.
  std::vector<LutEntry> lut(lutcore::kNodes, LutEntry{0, 0, 0});
  lut[lutcore::node_index(1, 1, 1)] = {4000, 0, 0};
  lut[lutcore::node_index(0, 0, 1)] = {0, 1000, 0};
  EXPECT_DOUBLE_EQ(sim::apply_lut3d(lut, {128, 64, 192})[0], 0.25 * 4000);
  // The corner (0, 0, 1) is on the path (first step along blue): weight 0.75 - 0.5.
  EXPECT_DOUBLE_EQ(sim::apply_lut3d(lut, {128, 64, 192})[1], 0.25 * 1000);
  // Equal fractions: a point on the cell's diagonal sees only the two diagonal corners.
  EXPECT_DOUBLE_EQ(sim::apply_lut3d(lut, {64, 64, 64})[0], 0.25 * 4000);
}

TEST(PanelLuts, LastCellSpans255Codes) {
  std::vector<LutEntry> lut = sim::identity_lut3d();
  lut[lutcore::node_index(16, 0, 0)] = {1000, 0, 0};
  lut[lutcore::node_index(15, 0, 0)] = {2000, 0, 0};
  EXPECT_DOUBLE_EQ(sim::apply_lut3d(lut, {4095, 0, 0})[0], 1000);
  EXPECT_DOUBLE_EQ(sim::apply_lut3d(lut, {3840, 0, 0})[0], 2000);
  EXPECT_DOUBLE_EQ(sim::apply_lut3d(lut, {3840 + 127.5, 0, 0})[0], 1500);
}

TEST(PanelLuts, OneDLutComesBeforeThreeDLutAndGainsAfter) {
  sim::PanelLuts luts;
  luts.lut1d.assign(1024, LutEntry{1024, 2048, 3072});  // every input to grid levels 4, 8, 12
  luts.lut3d = random_lut3d(5);
  const LutEntry& node = luts.lut3d[lutcore::node_index(4, 8, 12)];
  for (const CodeTriple& drive : {CodeTriple{0, 0, 0}, CodeTriple{4095, 100, 3000}}) {
    const CodeTriple out = sim::panel_codes(luts, drive);
    for (int c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(out[c], node[c]);
  }
  luts.gain = {0.5, 1.0, 0.25};
  const CodeTriple out = sim::panel_codes(luts, {7, 7, 7});
  EXPECT_DOUBLE_EQ(out[0], 0.5 * node[0]);
  EXPECT_DOUBLE_EQ(out[1], node[1]);
  EXPECT_DOUBLE_EQ(out[2], 0.25 * node[2]);
}

TEST(PanelLuts, OneDLutInterpolatesBetweenEntries) {
  std::vector<LutEntry> lut(1024, LutEntry{0, 0, 0});
  lut[1] = {1000, 0, 0};
  // Code 4095 * 1.5 / 1023 lies halfway between entries 1 and 2.
  EXPECT_NEAR(sim::apply_lut1d(lut, 0, 4095.0 * 1.5 / 1023.0), 500.0, 1e-9);
  EXPECT_NEAR(sim::apply_lut1d(lut, 0, 4095.0 / 1023.0), 1000.0, 1e-9);
  lut[1023] = {4095, 0, 0};
  EXPECT_DOUBLE_EQ(sim::apply_lut1d(lut, 0, 4095), 4095.0);
}

TEST(PanelLuts, WhiteBalanceTableActsOnTheThreeDLutOutputBeforeTheGains) {
  // The 3D LUT sends every input to node (4, 8, 12)'s codes; the table maps code x to
  // 4095 - x per channel (entry j holds 4095 - j * 4095 / 1023, rounded), which does not
  // commute with the LUT, so the order shows.
  sim::PanelLuts luts;
  luts.lut3d.assign(lutcore::kNodes, LutEntry{1024, 2048, 3072});
  luts.white_balance.resize(1024);
  for (int j = 0; j < 1024; ++j) {
    const auto code = static_cast<uint16_t>(4095 - std::lround(j * 4095.0 / 1023.0));
    luts.white_balance[j] = {code, code, code};
  }
  luts.gain = {0.5, 1.0, 0.25};
  const CodeTriple out = sim::panel_codes(luts, {100, 2000, 4095});
  // 1024 and 3072 fall on entries 255.81 and 767.44: within half a code of 4095 - x.
  EXPECT_NEAR(out[0], 0.5 * (4095 - 1024), 0.5 * 0.5);
  EXPECT_NEAR(out[1], 4095 - 2048, 0.5);
  EXPECT_NEAR(out[2], 0.25 * (4095 - 3072), 0.25 * 0.5);

  // Between two entries the table is interpolated linearly: input 4095 * 1.5 / 1023 (from an
  // identity 3D LUT) lies halfway between entries 1 and 2.
  sim::PanelLuts ramp;
  ramp.white_balance.assign(1024, LutEntry{0, 0, 0});
  ramp.white_balance[1] = {1000, 10, 0};
  ramp.white_balance[2] = {2000, 30, 4095};
  ramp.lut3d = sim::identity_lut3d();
  const double x = 4095.0 * 1.5 / 1023.0;
  const CodeTriple mid = sim::panel_codes(ramp, {x, x, x});
  EXPECT_NEAR(mid[0], 1500.0, 1e-9);
  EXPECT_NEAR(mid[1], 20.0, 1e-9);
  EXPECT_NEAR(mid[2], 2047.5, 1e-9);
}

TEST(PanelLuts, IdentityWhiteBalanceTableKeepsTheCodes) {
  // No table passes codes through exactly; a table holding the nearest codes of the identity
  // is within half a code, after any 3D LUT.
  sim::PanelLuts plain;
  plain.lut3d = random_lut3d(9);
  plain.gain = {0.9, 0.8, 0.7};
  sim::PanelLuts with_table = plain;
  with_table.white_balance = sim::identity_lut1d();
  sim::Prng prng = sim::make_prng(4, 0);
  for (int i = 0; i < 500; ++i) {
    const CodeTriple drive{static_cast<double>(sim::next_u64(prng) % 4096), static_cast<double>(sim::next_u64(prng) % 4096),
                           static_cast<double>(sim::next_u64(prng) % 4096)};
    const CodeTriple a = sim::panel_codes(plain, drive);
    const CodeTriple b = sim::panel_codes(with_table, drive);
    for (int c = 0; c < 3; ++c) ASSERT_NEAR(a[c], b[c], 0.5) << i;
  }
}

TEST(PanelLuts, ALutOfTheWrongSizeIsRefused) {
  sim::PanelLuts luts;
  luts.lut3d.resize(4912);
  EXPECT_THROW(sim::panel_codes(luts, {0, 0, 0}), std::invalid_argument);
  luts.lut3d.clear();
  luts.lut1d.resize(1025);
  EXPECT_THROW(sim::panel_codes(luts, {0, 0, 0}), std::invalid_argument);
  luts.lut1d.clear();
  luts.white_balance.resize(17);
  EXPECT_THROW(sim::panel_codes(luts, {0, 0, 0}), std::invalid_argument);
}

}  // namespace
