// Position refinement: normalisation, the lattice step and the pattern search.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "grid_kernels.h"
#include "refine_position.h"
#include "test_tables.h"

namespace quadrell::search {
namespace {

using testing::TableStore;

// The tests that loop over this list expect the same outcome from either strategy; Name tells in a
// failure message which one broke.
constexpr Strategy kStrategies[] = {Strategy::kTristimulus, Strategy::kLab};

const char* Name(Strategy s) { return s == Strategy::kLab ? "Lab" : "tristimulus"; }

Target UnweightedTarget(const double colour[3]) {
  return {{colour[0], colour[1], colour[2]}, {1.0, 1.0, 1.0}};
}

// The sum cell + fraction is kept unless it leaves the grid: 3 - 0.25 becomes 2 + 0.75. A fraction
// of exactly 1 stays where it is, so 14 + 1.0 does not turn into 15 + 0.0, and NaN keeps the cell
// with a fraction of 0.
TEST(NormaliseAxis, MovesIntoTheHoldingCellAndStopsAtTheGridEdges) {
  struct Case {
    int cell;
    double fraction;
    int want_cell;
    double want_fraction;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // 1e300 and -infinity do not fit an int, so converting them straight to a cell index would be
  // undefined behaviour; they have to end at 15 + 1.0 and 0 + 0.0.
  const Case cases[] = {
      {3, -0.25, 2, 0.75},  {3, 2.5, 5, 0.5},   {14, 1.0, 14, 1.0}, {0, -0.3, 0, 0.0},
      {15, 1.2, 15, 1.0},   {2, 1e300, 15, 1.0}, {9, -inf, 0, 0.0},  {4, std::nan(""), 4, 0.0},
  };
  for (const Case& k : cases) {
    // NormaliseAxis rewrites both arguments in place, so it gets copies and the messages can still
    // print the input.
    int cell = k.cell;
    double fraction = k.fraction;
    NormaliseAxis(cell, fraction);
    EXPECT_EQ(cell, k.want_cell) << k.cell << " + " << k.fraction;
    EXPECT_DOUBLE_EQ(fraction, k.want_fraction) << k.cell << " + " << k.fraction;
  }
}

TEST(FinishPosition, ConvertsToCodeUnitsWithTheTopAt255) {
  // A cell spans 16 codes: 3 + 0.25 gives 48 + 4 = 52 and 14 + 1.0 gives 224 + 16 = 240. The upper
  // end of cell 15 is the exception, its fraction becoming 15 instead of 16.
  Position pos{{15, 14, 3}, {1.0, 1.0, 0.25}};
  FinishPosition(pos);
  EXPECT_EQ(16 * pos.cell[0] + pos.fraction[0], 255.0) << "never 256";
  EXPECT_EQ(16 * pos.cell[1] + pos.fraction[1], 240.0);
  EXPECT_EQ(16 * pos.cell[2] + pos.fraction[2], 52.0);
}

TEST(LatticeSearch, VisitsTheBoxCentreAndKeepsTheFirstOfEqualPoints) {
  const TableStore curved = testing::Curved();
  const int cell[3] = {4, 6, 8};
  // The box on axis 2 starts below 0, so the search also has to accept bounds past a face of the
  // cell. The centre is the midpoint per axis, here (-0.1 + 0.3) / 2 = 0.1.
  const double lo[3] = {0.2, 0.3, -0.1}, hi[3] = {0.6, 0.5, 0.3};
  const double centre[3] = {0.4, 0.4, 0.1};
  double colour[3];
  InterpolateTable(curved.get(), cell, centre, colour);
  const Target at_centre = UnweightedTarget(colour);
  // best_error is both the bound to beat and the result; infinity lets the first finite error
  // count as an improvement.
  double best_error = std::numeric_limits<double>::infinity(), best_pos[3], best_colour[3];
  ASSERT_TRUE(LatticeSearch(curved.get(), cell, lo, hi, at_centre, best_error, best_pos, best_colour));
  for (int a = 0; a < 3; ++a) EXPECT_DOUBLE_EQ(best_pos[a], centre[a]);
  EXPECT_LT(best_error, 1e-20) << "the averaged midpoints are the patch's own colours";

  const TableStore flat = testing::MakeTable([](int, int, int, double* c) { c[0] = c[1] = c[2] = 2.0; });
  // Without this reset the tiny error left by the curved table would beat every point of the flat
  // one.
  best_error = std::numeric_limits<double>::infinity();
  ASSERT_TRUE(LatticeSearch(flat.get(), cell, lo, hi, at_centre, best_error, best_pos, best_colour));
  for (int a = 0; a < 3; ++a) EXPECT_EQ(best_pos[a], lo[a]) << "index 0 wins a tie";
  // Here best_error deliberately keeps the flat table's error from the call above, so a comparison
  // that accepted ties would return true.
  EXPECT_FALSE(LatticeSearch(flat.get(), cell, lo, hi, at_centre, best_error, best_pos, best_colour))
      << "an equal error is no improvement";
}

TEST(RefinePosition, AStartWithErrorZeroStaysPut) {
  const TableStore curved = testing::Curved();
  for (Strategy strategy : kStrategies) {
    SearchSetup setup;
    setup.strategy = strategy;
    setup.device = curved.get();
    Position pos{{5, 7, 2}, {0.3, 0.6, 0.1}};
    double colour[3];
    // The same interpolation at the same position yields the target, so the start's error is
    // exactly 0 and the checks below can compare exactly.
    InterpolateTable(curved.get(), pos.cell, pos.fraction, colour);
    Target target = UnweightedTarget(colour);
    EXPECT_EQ(RefinePosition(setup, 1, pos, target), 0.0) << Name(strategy);
    // Fractions go in as parts of a cell and come back in code units, so 0.3 returns as 4.8 even
    // when nothing moved.
    const Position want{{5, 7, 2}, {0.3 * 16, 0.6 * 16, 0.1 * 16}};
    for (int a = 0; a < 3; ++a) {
      EXPECT_EQ(pos.cell[a], want.cell[a]) << Name(strategy);
      EXPECT_EQ(pos.fraction[a], want.fraction[a]) << Name(strategy);
    }
  }
}

TEST(RefinePosition, ConvergesWithinTheCellAndHoldsAtTheGridEdges) {
  const TableStore curved = testing::Curved();
  struct Case {
    const char* label;
    Position start;
    double target_at[3];  // absolute position of the target's colour, or beyond the grid
    double want_code[3];
  };
  // Expected codes are 16 times the target position, as in 5.35 * 16 = 85.6, but held to the code
  // range: 16.5 would give 264 and ends at 255.
  const Case cases[] = {
      {"inside", {{5, 7, 2}, {0.8, 0.1, 0.5}}, {5.35, 7.6, 2.15}, {85.6, 121.6, 34.4}},
      {"beyond the top", {{15, 15, 15}, {0.9, 0.9, 0.9}}, {16.5, 16.5, 16.5}, {255, 255, 255}},
      {"below the bottom", {{0, 0, 0}, {0.1, 0.1, 0.1}}, {-0.5, -0.5, -0.5}, {0, 0, 0}},
  };
  for (Strategy strategy : kStrategies) {
    SearchSetup setup;
    setup.strategy = strategy;
    setup.device = curved.get();
    for (const Case& k : cases) {
      int cell[3];
      double x[3], colour[3];
      for (int a = 0; a < 3; ++a) {
        // Clamping the cell leaves the excess in x: 16.5 becomes cell 15 with x = 1.5, and -0.5
        // becomes cell 0 with x = -0.5.
        cell[a] = std::clamp(static_cast<int>(std::floor(k.target_at[a])), 0, 15);
        x[a] = k.target_at[a] - cell[a];
      }
      InterpolateTable(curved.get(), cell, x, colour);  // edge cells extend beyond the grid
      Target target = UnweightedTarget(colour);
      Position pos = k.start;
      EXPECT_GE(RefinePosition(setup, 1, pos, target), 0.0);
      for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(16 * pos.cell[a] + pos.fraction[a], k.want_code[a], 1e-3)
            << Name(strategy) << ", " << k.label << ", axis " << a;
    }
  }
}

// Lab colours along axis 0 only: L* - 50 rises by 40 per cell, a* by 10 from 10.
TableStore LabRamp() {
  return testing::MakeTable([](int i, int, int, double* c) {
    c[0] = 40.0 * i - 50.0;
    c[1] = 10.0 * i + 10.0;
    c[2] = 0.0;
  });
}

TEST(RefinePosition, LabResultFurtherFromTheTargetThanTheStartIsDropped) {
  const TableStore ramp = LabRamp();
  SearchSetup setup;
  setup.strategy = Strategy::kLab;
  setup.two_passes = true;
  setup.device = ramp.get();
  const double wanted[3] = {150.0, 0.0, 0.0};  // the start's L*, an a* out of reach
  struct Case {
    const char* label;
    double weights[3];
    bool reverts;
  };
  // Weighted by the target itself (a* = 0), the measure sees only a* and runs to axis 0's
  // bottom, 200 away in L*: the start, 60 away, is kept. Unweighted, the search gets closer.
  const Case cases[] = {{"target weights", {150.0, 0.0, 0.0}, true}, {"unit weights", {1, 1, 1}, false}};
  for (const Case& k : cases) {
    // Starting on a node lets the start's error come straight from a table row, (150, 60, 0) at
    // node 5. The ramp ignores axes 1 and 2, so only axis 0 is checked.
    Position pos{{5, 3, 3}, {0.0, 0.5, 0.5}};
    Target target{{wanted[0], wanted[1], wanted[2]}, {k.weights[0], k.weights[1], k.weights[2]}};
    const double start_error = WeightedError(ramp[lutcore::node_index(5, 3, 3)], wanted, k.weights);
    const double error = RefinePosition(setup, 1, pos, target);
    if (k.reverts) {
      EXPECT_EQ(pos.cell[0], 5) << k.label;
      EXPECT_EQ(pos.fraction[0], 0.0) << k.label;
      EXPECT_EQ(error, start_error) << k.label << ": the error of the position returned";
      EXPECT_EQ(target.colour[1], 60.0) << k.label << ": the target becomes the start colour";
    } else {
      // By plain distance the ramp's closest point lies near 4.65 on axis 0, at about (135.9,
      // 56.5, 0): 58.2 from the target against 60 at the start, and near code 74, below the
      // start's 80.
      EXPECT_LT(error, start_error) << k.label;
      EXPECT_LT(16 * pos.cell[0] + pos.fraction[0], 80.0) << k.label;
    }
  }
}

}  // namespace
}  // namespace quadrell::search
