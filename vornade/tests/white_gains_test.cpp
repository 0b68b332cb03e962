/*
 * Checks FindWhiteGains on a made-up display whose colours can be worked out by hand.
 * additive_display builds the node table, and chroma reduces an XYZ colour to the x, y pair that
 * targets are given in, as whole 1/4096 units. The cases cover a white already on target, a bluer
 * target whose gains are fed back through LookupBase3D, and a table with no light at all.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "base3d.h"
#include "lutcore/grid17.h"
#include "white_gains.h"

namespace {

using vornade::Base3DTable;
using vornade::FindWhiteGains;
using vornade::LookupBase3D;

// An additive display: each channel's primary scaled by (level/16)^2.2, plus a black level.
std::unique_ptr<Base3DTable> additive_display() {
  auto table = std::make_unique<Base3DTable>();
  // Rows are the red, green and blue channels, columns X, Y and Z. Full drive on all three gives X
  // = 41 + 30 + 19 + 0.2 = 90.2.
  const double primaries[3][3] = {{41.0, 20.0, 1.5}, {30.0, 70.0, 9.0}, {19.0, 8.0, 100.0}};
  for (int n = 0; n < lutcore::kNodes; ++n) {
    const auto l = lutcore::node_levels(n);
    const double drive[3] = {std::pow(l.r / 16.0, 2.2), std::pow(l.g / 16.0, 2.2),
                             std::pow(l.b / 16.0, 2.2)};
    for (int c = 0; c < 3; ++c) {
      table->node[n][c] = 0.2;
      for (int p = 0; p < 3; ++p) table->node[n][c] += drive[p] * primaries[p][c];
    }
  }
  return table;
}

struct Chroma {
  double x, y;
};

// The sum must not be zero. The black level of 0.2 keeps it positive for tables from
// additive_display.
Chroma chroma(const vornade::Xyz& xyz) {
  const double s = xyz[0] + xyz[1] + xyz[2];
  return {xyz[0] / s, xyz[1] / s};
}

TEST(WhiteGains, AWhiteAlreadyAtTheTargetKeepsFullGains) {
  const auto table = additive_display();
  // Give the white exactly the chromaticity (1281/4096, 1347/4096).
  const double k = 256.0;
  // Node 4912 is 17^3 - 1, the white corner. The three values add up to k = 256, and dividing by a
  // power of two is exact in binary, so x is 1281/4096 without rounding and the gains can be
  // compared with EXPECT_EQ.
  table->node[4912][0] = 1281.0 / 4096 * k;
  table->node[4912][1] = 1347.0 / 4096 * k;
  table->node[4912][2] = (4096.0 - 1281 - 1347) / 4096 * k;
  const auto gains = FindWhiteGains(*table, 1281, 1347);
  EXPECT_EQ(gains.r, 1.0);
  EXPECT_EQ(gains.g, 1.0);
  EXPECT_EQ(gains.b, 1.0);
}

TEST(WhiteGains, ABluerTargetKeepsBlueAtFullDriveAndReachesTheTarget) {
  const auto table = additive_display();
  const Chroma native = chroma(LookupBase3D(*table, 4095, 4095, 4095));
  // Lowering both x and y moves the white towards blue. The cast drops the fraction: a native x of
  // about 0.3016 gives tx = 1210.
  const int tx = static_cast<int>((native.x - 0.006) * 4096), ty = static_cast<int>((native.y - 0.006) * 4096);
  const auto gains = FindWhiteGains(*table, tx, ty);
  EXPECT_EQ(gains.b, 1.0);
  EXPECT_LT(gains.r, 1.0);
  EXPECT_LT(gains.g, 1.0);
  // The white driven with the gains has the target chromaticity, to the search's resolution.
  const Chroma reached = chroma(LookupBase3D(*table, static_cast<int>(gains.r * 4095),
                                             static_cast<int>(gains.g * 4095), 4095));
  // The tolerance is a little below one target unit, 1/4096 or about 2.44e-4.
  EXPECT_NEAR(reached.x, tx / 4096.0, 2e-4);
  EXPECT_NEAR(reached.y, ty / 4096.0, 2e-4);
}

TEST(WhiteGains, NoCandidateGivesFullGains) {
  // Every X + Y + Z is zero here, so no node has a chromaticity to match.
  const auto zeros = std::make_unique<Base3DTable>();
  const auto gains = FindWhiteGains(*zeros, 1281, 1347);
  EXPECT_EQ(gains.r, 1.0);
  EXPECT_EQ(gains.g, 1.0);
  EXPECT_EQ(gains.b, 1.0);
}

}  // namespace
