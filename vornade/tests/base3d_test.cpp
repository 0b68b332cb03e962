#include <gtest/gtest.h>

#include <memory>

#include "base3d.h"
#include "lutcore/grid17.h"

namespace {

using lutcore::node_index;

// A table that is linear in the grid levels: trilinear lookup must reproduce it exactly.
class LookupBase3DTest : public testing::Test {
 protected:
  void SetUp() override {
    for (int n = 0; n < lutcore::kNodes; ++n) {
      const auto l = lutcore::node_levels(n);
      table->node[n][0] = 100.0 * l.r + 10.0 * l.g + l.b;
      table->node[n][1] = n;
      table->node[n][2] = l.r * l.g * l.b;  // not linear: shows the corner weights
    }
  }
  vornade::Xyz LookupBase3D(int r, int g, int b) const { return vornade::LookupBase3D(*table, r, g, b); }
  std::unique_ptr<vornade::Base3DTable> table = std::make_unique<vornade::Base3DTable>();
};

TEST_F(LookupBase3DTest, CornersAndNodesAreExact) {
  const auto white = LookupBase3D(4095, 4095, 4095);
  EXPECT_EQ(white[1], 4912.0);
  EXPECT_EQ(white[2], 4096.0);
  EXPECT_EQ(LookupBase3D(256, 0, 0)[1], 289.0);
  EXPECT_EQ(LookupBase3D(0, 0, 0)[1], 0.0);
  EXPECT_EQ(LookupBase3D(3840, 3840, 3840)[2], 15.0 * 15 * 15);
}

TEST_F(LookupBase3DTest, MidCellsBlendTheirCorners) {
  EXPECT_DOUBLE_EQ(LookupBase3D(128, 0, 0)[1], (0.0 + 289.0) / 2);
  // Centre of cell (1, 1, 1): the mean of its 8 corners' products.
  double mean = 0;
  for (int r = 1; r <= 2; ++r)
    for (int g = 1; g <= 2; ++g)
      for (int b = 1; b <= 2; ++b) mean += r * g * b / 8.0;
  EXPECT_DOUBLE_EQ(LookupBase3D(384, 384, 384)[2], mean);
  // In the top cell a step is 1/255 of it, so 4095 is level 16 exactly.
  EXPECT_DOUBLE_EQ(LookupBase3D(3840 + 51, 0, 0)[0], 1500.0 + 100.0 * 51 / 255);
}

TEST_F(LookupBase3DTest, CodeMinusOneExtrapolatesBelowLevelZero) {
  EXPECT_DOUBLE_EQ(LookupBase3D(-1, 0, 0)[0], -100.0 / 256);
  // Codes outside -1..4095 are limited to that range instead of leaving the table.
  EXPECT_DOUBLE_EQ(LookupBase3D(-5000, 0, 0)[0], -100.0 / 256);
  EXPECT_DOUBLE_EQ(LookupBase3D(9000, 4095, 4095)[1], 4912.0);
}

}  // namespace
