// The search of one grid point: passes, start cells and the resulting codes.
#include <gtest/gtest.h>

#include <array>

#include "display_model.h"
#include "inverse_search.h"
#include "test_tables.h"

namespace quadrell::search {
namespace {

using testing::TableStore;

// The largest component decides the factor, whichever axis it is on, and all three are multiplied
// by it so that their ratios survive. For 270 the factor is 255/270, which takes 120 to 113.33 and
// 60 to 56.67. A triple whose largest value is exactly 255 stays as it is.
TEST(ScaleIntoCodeRange, ScalesTheTripleAsAWhole) {
  struct Case {
    double r[3];
    double want[3];
  };
  const Case cases[] = {{{270, 120, 60}, {255, 113.3333333333333, 56.66666666666667}},
                        {{255, 10, 0}, {255, 10, 0}},
                        {{0, 510, 0}, {0, 255, 0}}};
  for (const Case& k : cases) {
    double r[3] = {k.r[0], k.r[1], k.r[2]};
    ScaleIntoCodeRange(r);
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(r[a], k.want[a], 1e-12) << k.r[0] << ", axis " << a;
  }
}

// Tables of the display model in the strategy's colour space; the targets equal the device.
struct ModelTables {
  TableStore xyz = std::make_unique<double[][3]>(lutcore::kNodes);
  TableStore search = std::make_unique<double[][3]>(lutcore::kNodes);
  // Holds plain pointers into the two stores above, so it must not be used after this object is
  // gone.
  SearchSetup setup;

  explicit ModelTables(Strategy strategy) {
    testing::SampleModel(testing::DisplayModel{}, strategy == Strategy::kLab, xyz.get(), search.get());
    setup.strategy = strategy;
    setup.device = search.get();
    // With one table for both passes, a second pass looks for the same colour in the same place as
    // the first.
    setup.targets = search.get();
    // The reference stays in XYZ even for the Lab strategy, whose search table holds stored Lab.
    setup.reference = xyz.get();
  }
  // Indices run to 16 here, one more than a cell index, so the white node can be asked for. Equal
  // weights make the error a plain squared distance.
  Target NodeTarget(int i, int j, int k) const {
    const double* c = search[lutcore::node_index(i, j, k)];
    return {{c[0], c[1], c[2]}, {1.0, 1.0, 1.0}};
  }
};

// A node colour is met with corner weights of exactly 1 and 0, which is why the error can be
// compared with 0.0 without a tolerance. The codes are 16 per cell with nothing added: node (15,
// 0, 7) gives 240, 0 and 112.
TEST(SolveGridPoint, LabFindsANodeColourExactlyAtItsNode) {
  const ModelTables lab(Strategy::kLab);
  const int start[3] = {8, 8, 8};  // the nearest node replaces it
  for (const auto& node : {std::array<int, 3>{0, 0, 0}, {3, 9, 14}, {15, 0, 7}, {15, 15, 15}}) {
    Target target = lab.NodeTarget(node[0], node[1], node[2]);
    double r[6];
    ASSERT_EQ(SolveGridPoint(lab.setup, target, r, start), 0.0);
    for (int a = 0; a < 3; ++a) EXPECT_EQ(r[a], 16.0 * node[a]) << node[0] << "," << node[1] << "," << node[2];
  }
}

// Node 16 is not a cell of its own. White is reached as cell 15 with fraction 1, and the last cell
// counts 15 units, so the code is 240 + 15 = 255. With 16 units it would be 256.
TEST(SolveGridPoint, TheTopGridPointIsCode255) {
  for (Strategy strategy : {Strategy::kTristimulus, Strategy::kLab}) {
    const ModelTables tables(strategy);
    Target white = tables.NodeTarget(16, 16, 16);
    const int start[3] = {15, 15, 15};
    double r[6];
    // The error need not be exactly 0 here; the comparison rejects a failed search and also an
    // error that is not a number.
    ASSERT_GE(SolveGridPoint(tables.setup, white, r, start), 0.0);
    for (int a = 0; a < 3; ++a) EXPECT_EQ(r[a], 255.0) << (strategy == Strategy::kLab ? "Lab" : "tristimulus");
  }
}

// No error is below 0, so a threshold of 0.0 lets the second pass run even after a perfect first
// one, while 1e-6 lies above any rounding error of an exact node colour and stops it.
TEST(InverseSearch, ASecondPassFollowsOnlyAFirstPassAtOrAboveTheThreshold) {
  for (Strategy strategy : {Strategy::kTristimulus, Strategy::kLab}) {
    ModelTables tables(strategy);
    tables.setup.two_passes = true;
    const int start[3] = {6, 6, 6};
    struct Case {
      double threshold;
      bool second_ran;
    };
    // An exact node colour: the first pass ends with an error at most a rounding error above 0.
    for (const Case& k : {Case{1e-6, false}, Case{0.0, true}}) {
      tables.setup.threshold = k.threshold;
      // Built anew for every case, because the Lab strategy with two passes overwrites the target
      // with the colour it found.
      Target target = tables.NodeTarget(6, 6, 6);
      PassResults passes;
      EXPECT_GE(InverseSearch(tables.setup, target, start, start, passes), 0.0);
      EXPECT_EQ(passes.second_ran, k.second_ran) << "threshold " << k.threshold;
    }
  }
}

// Every node is far above the target, so the walk runs into its evaluation limit. The search then
// returns 0 without refining, and this early end outranks the threshold: 0 is at or above 0.0, yet
// no second pass runs.
TEST(InverseSearch, ALongTristimulusWalkEndsTheSearchUnrefined) {
  ModelTables tables(Strategy::kTristimulus);
  tables.setup.two_passes = true;
  tables.setup.threshold = 0.0;
  const int start[3] = {15, 15, 15};
  Target far_below{{-50.0, -50.0, -50.0}, {1.0, 1.0, 1.0}};
  PassResults passes;
  EXPECT_EQ(InverseSearch(tables.setup, far_below, start, start, passes), 0.0) << "pass 1 reports 0";
  EXPECT_FALSE(passes.second_ran);

  // The first three values are the codes of the first pass and the last three those of the second.
  // Both must be filled even when only one pass ran.
  double r[6];
  ASSERT_EQ(SolveGridPoint(tables.setup, far_below, r, start), 0.0);
  for (int a = 0; a < 3; ++a) {
    EXPECT_GE(r[a], 0.0);
    EXPECT_LE(r[a], 255.0);
    EXPECT_EQ(r[3 + a], r[a]) << "without a second pass the second triple is the first";
  }
}

// A flat table has no rise along any axis, so the local matrix is all zeros and cannot be
// inverted. The failure has to reach the caller as its own value, since 0 is a valid error.
TEST(SolveGridPoint, ASingularLabMatrixFailsThePoint) {
  const TableStore flat = testing::MakeTable([](int, int, int, double* c) { c[0] = c[1] = c[2] = 5.0; });
  SearchSetup setup;
  setup.strategy = Strategy::kLab;
  setup.device = setup.targets = setup.reference = flat.get();
  Target target{{1.0, 2.0, 3.0}, {1.0, 1.0, 1.0}};
  const int start[3] = {2, 2, 2};
  double r[6] = {};
  EXPECT_EQ(SolveGridPoint(setup, target, r, start), kSearchFailed);
}

}  // namespace
}  // namespace quadrell::search
