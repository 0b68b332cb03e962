// Coarse walks of the two strategies.
#include <gtest/gtest.h>

#include <cmath>

#include "coarse_walks.h"
#include "test_tables.h"

namespace quadrell::search {
namespace {

using testing::At;
using testing::TableStore;

// Node i of the table holds 10*i per component, so every expected value can be worked out by hand.
// The walk steps an axis down only when the target lies more than 2.0 below the node: 48 against
// 50 stays and gives (48 - 50) / 10 = -0.2, while 47.5 steps to node 4 (40) and gives 0.75.
// Fractions may therefore leave the walk slightly negative.
TEST(TristimulusWalk, StepsDownOnlyPastTheMarginThenTakesFaceRatios) {
  const TableStore t = testing::ScaledIdentity(10.0);
  SearchSetup setup;
  setup.device = t.get();
  struct Case {
    const char* label;
    int start[3];
    double target[3];
    int evaluations;
    int cell[3];
    double fraction[3];
  };
  // Each step down moves one axis and costs one evaluation, so two axes that are 3 below take 3
  // evaluations in all. Moving up is not counted: 65 from cell 5 gives 1.5, which is measured
  // again from cell 6 as 0.5. At cell 0 no step down is left, and a target 5 below black ends at
  // fraction 0 instead of -0.5.
  const Case cases[] = {
      {"2.0 below in every component: stays", {5, 5, 5}, {48, 48, 48}, 1, {5, 5, 5}, {-0.2, -0.2, -0.2}},
      {"one component past the margin", {5, 5, 5}, {49, 47.5, 50}, 2, {5, 4, 5}, {-0.1, 0.75, 0}},
      {"a tie steps the lower axis first", {5, 5, 5}, {47, 47, 50}, 3, {4, 4, 5}, {0.7, 0.7, 0}},
      {"above the cell: measured again one up", {5, 5, 5}, {65, 50, 50}, 1, {6, 5, 5}, {0.5, 0, 0}},
      {"below black: black on every axis", {1, 0, 0}, {-5, -5, -5}, 2, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& k : cases) {
    Position pos{};
    EXPECT_EQ(TristimulusWalk(setup, 1, k.target, k.start, pos), k.evaluations) << k.label;
    for (int a = 0; a < 3; ++a) {
      EXPECT_EQ(pos.cell[a], k.cell[a]) << k.label << ", axis " << a;
      EXPECT_NEAR(pos.fraction[a], k.fraction[a], 1e-12) << k.label << ", axis " << a;
    }
  }
}

// Reaching black from (15, 15, 15) one axis at a time would take 45 steps, so the limit of 16
// evaluations is what ends this walk. The position is still filled in and held inside the grid, so
// callers get a usable cell even when the walk gives up.
TEST(TristimulusWalk, GivesUpAfterSixteenEvaluations) {
  const TableStore t = testing::ScaledIdentity(10.0);
  SearchSetup setup;
  setup.device = t.get();
  const int start[3] = {15, 15, 15};
  const double far_below[3] = {-1000.0, -1000.0, -1000.0};
  Position pos{};
  EXPECT_EQ(TristimulusWalk(setup, 1, far_below, start, pos), 16);
  for (int a = 0; a < 3; ++a) {  // the face ratios place the target below the grid
    EXPECT_EQ(pos.cell[a], 0);
    EXPECT_EQ(pos.fraction[a], 0.0);
  }
}

// Axis 0 rises by 1 over the first cell and by 10 over every later one.
TableStore SteepAfterFirstCell() {
  return testing::MakeTable([](int i, int j, int k, double* c) {
    // Node 1 holds 1 and node 2 holds 11, so the same colour difference gives a very different
    // fraction depending on which node it is measured from.
    c[0] = i == 0 ? 0.0 : 1.0 + 10.0 * (i - 1);
    c[1] = j;
    c[2] = k;
  });
}

TEST(LabWalk, AnOffsetOfExactlyThreeTenthsMovesTheNode) {
  const TableStore t = SteepAfterFirstCell();
  SearchSetup setup;
  setup.targets = t.get();  // pass 2 takes the edges as they are
  const int start[3] = {0, 0, 0};
  struct Case {
    double offset;
    int cell;
    double fraction;
  };
  // An offset of 0.3 on the first edge (rise 1) moves the node to 1, where the rest, 0.3 - 1.0 =
  // -0.7, is divided by the next edge's rise of 10 and gives -0.07. The largest double below 0.3
  // stays on node 0 and comes back unchanged, which pins the limit as inclusive.
  const Case cases[] = {{0.3, 1, -0.07}, {std::nextafter(0.3, 0.0), 0, std::nextafter(0.3, 0.0)}};
  for (const Case& k : cases) {
    const double target[3] = {k.offset, 0.0, 0.0};
    Position best{};
    ASSERT_TRUE(LabWalk(setup, 2, target, start, best));
    EXPECT_EQ(best.cell[0], k.cell) << k.offset;
    EXPECT_NEAR(best.fraction[0], k.fraction, 1e-15) << k.offset;
  }
}

TEST(LabWalk, PassOneBorrowsTheReferenceRiseOfAFallingEdge) {
  const TableStore falling = testing::MakeTable([](int i, int j, int k, double* c) {
    c[0] = -i;
    c[1] = j;
    c[2] = k;
  });
  const TableStore reference = testing::MakeTable([](int i, int, int, double* c) {
    c[0] = 2.0 * i;  // rises along axis 0 only; the other edges borrow 0
    c[1] = 0.0;
    c[2] = 0.0;
  });
  SearchSetup setup;
  setup.device = falling.get();
  setup.targets = falling.get();
  setup.reference = reference.get();
  const int start[3] = {3, 3, 3};
  // The target is 0.4 below node 3 on axis 0. Pass 1 divides -0.4 by the borrowed rise 2 and gets
  // -0.2; pass 2 divides by the table's own -1 and gets 0.4. That is above the 0.3 limit, yet node
  // 3 is still the expected answer, since node 4 would be 0.6 away.
  const double target[3] = {-3.4, 3.0, 3.0};
  Position pass1{}, pass2{};
  ASSERT_TRUE(LabWalk(setup, 1, target, start, pass1));
  ASSERT_TRUE(LabWalk(setup, 2, target, start, pass2));
  EXPECT_EQ(pass1.cell[0], 3);
  EXPECT_NEAR(pass1.fraction[0], -0.2, 1e-15) << "edge rise 2 borrowed from the reference";
  EXPECT_EQ(pass2.cell[0], 3);
  EXPECT_NEAR(pass2.fraction[0], 0.4, 1e-15) << "pass 2 keeps the falling edge";
}

TEST(LabWalk, ASingularLocalMatrixFails) {
  const TableStore flat = testing::MakeTable([](int, int, int, double* c) { c[0] = c[1] = c[2] = 1.0; });
  SearchSetup setup;
  setup.device = flat.get();
  // The reference must be flat too: pass 1 may borrow rises from it, and a rising reference could
  // make the matrix invertible.
  setup.reference = flat.get();
  const int start[3] = {4, 4, 4};
  const double target[3] = {1.0, 2.0, 3.0};
  Position best{};
  EXPECT_FALSE(LabWalk(setup, 1, target, start, best));
}

}  // namespace
}  // namespace quadrell::search
