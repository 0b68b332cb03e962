/*
 * Pins down the numbering of the 17x17x17 grid, the codes of its levels and the two node
 * selections built on it. Expected indices are written as literals or rebuilt from levels with
 * node_index, so a change of axis order fails here.
 */
#include <gtest/gtest.h>

#include "lutcore/eval_grid.h"
#include "lutcore/grid17.h"

namespace {

using lutcore::kEvalGridList;

TEST(Grid17, IndexAndLevelsAgree) {
  // Blue runs fastest, then green, then red: 16 * 289 + 16 * 17 + 16 = 4912.
  EXPECT_EQ(lutcore::node_index(16, 16, 16), 4912);
  EXPECT_EQ(lutcore::node_index(1, 0, 0), 289);
  EXPECT_EQ(lutcore::node_index(0, 0, 1), 1);
  for (int n = 0; n < lutcore::kNodes; ++n) {
    const auto l = lutcore::node_levels(n);
    ASSERT_EQ(lutcore::node_index(l.r, l.g, l.b), n);
  }
}

TEST(Grid17, LevelCodesEndAt4095) {
  EXPECT_EQ(lutcore::level_code(0), 0);
  EXPECT_EQ(lutcore::level_code(15), 3840);
  // Levels are 256 codes apart, but 16 * 256 = 4096 would not fit in 12 bits, so the top level
  // stops at 4095.
  EXPECT_EQ(lutcore::level_code(16), 4095);
}

TEST(Grid17, TestColoursAreTheFiveCubedSubGrid) {
  EXPECT_EQ(lutcore::test_colour_node(0), 0);
  // Steps of the sub-grid are four levels wide, again with blue fastest. Entry 124 = 4 * 25 + 4 *
  // 5 + 4 is therefore level 16 on all axes.
  EXPECT_EQ(lutcore::test_colour_node(1), lutcore::node_index(0, 0, 4));
  EXPECT_EQ(lutcore::test_colour_node(5), lutcore::node_index(0, 4, 0));
  EXPECT_EQ(lutcore::test_colour_node(25), lutcore::node_index(4, 0, 0));
  EXPECT_EQ(lutcore::test_colour_node(124), 4912);
}

// The evaluation list written a second time as grid levels: a typo in either shows here.
TEST(EvalGrid, ListMatchesItsGridLevels) {
  // Rows are red, green, blue levels: {0, 12, 0} is 12 * 17 = 204. The last nine are the greys,
  // 307 apart per level.
  const int levels[lutcore::kEvalColours][3] = {
      {0, 0, 12},   {0, 0, 14},   {0, 0, 16},   {0, 12, 0},   {0, 12, 12},  {0, 14, 0},
      {0, 14, 14},  {0, 16, 0},   {2, 2, 8},    {2, 2, 12},   {2, 2, 14},   {2, 2, 16},
      {2, 8, 2},    {2, 12, 2},   {2, 12, 12},  {2, 14, 2},   {2, 14, 14},  {2, 16, 2},
      {2, 16, 16},  {4, 4, 12},   {4, 4, 14},   {4, 4, 16},   {4, 12, 4},   {4, 12, 12},
      {4, 14, 4},   {4, 14, 14},  {4, 16, 4},   {4, 16, 16},  {6, 6, 16},   {6, 16, 6},
      {6, 16, 16},  {8, 2, 2},    {12, 0, 0},   {12, 0, 12},  {12, 2, 2},   {12, 2, 12},
      {12, 4, 4},   {12, 4, 12},  {12, 12, 0},  {12, 12, 2},  {12, 12, 4},  {14, 0, 0},
      {14, 0, 14},  {14, 14, 0},  {14, 2, 2},   {14, 2, 14},  {14, 4, 4},   {14, 4, 14},
      {14, 14, 2},  {14, 14, 4},  {16, 0, 0},   {16, 2, 2},   {16, 2, 16},  {16, 4, 4},
      {16, 4, 16},  {16, 6, 6},   {16, 6, 16},  {16, 16, 2},  {16, 16, 4},  {16, 16, 6},
      {0, 0, 0},    {2, 2, 2},    {4, 4, 4},    {6, 6, 6},    {8, 8, 8},    {10, 10, 10},
      {12, 12, 12}, {14, 14, 14}, {16, 16, 16}};
  for (int k = 0; k < lutcore::kEvalColours; ++k) {
    EXPECT_EQ(kEvalGridList[k], lutcore::node_index(levels[k][0], levels[k][1], levels[k][2]))
        << "position " << k + 1;
    // Also proves that no node is listed twice, since the search returns the first match.
    EXPECT_EQ(lutcore::eval_position(kEvalGridList[k]), k);
  }
  EXPECT_EQ(kEvalGridList[lutcore::kEvalBlackPosition], 0);
  EXPECT_EQ(kEvalGridList[lutcore::kEvalWhitePosition], 4912);
  EXPECT_EQ(lutcore::eval_position(1), -1);
}

}  // namespace
