// Grid table kernels: interpolation, error measure, nearest node, 3x3 inverse, face geometry.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "cell_blend.h"
#include "coarse_walks.h"
#include "grid_kernels.h"
#include "test_tables.h"

namespace quadrell::search {
namespace {

using testing::At;
using testing::TableStore;

void ExpectColour(const double got[3], const double want[3], double tolerance, const char* label) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], tolerance) << label << ", component " << c;
}

// A position outside 0..1 moves to the neighbouring cell where there is one: 1.5 in cell 3 becomes
// 0.5 in cell 4, the mean of nodes 4 and 5. At the edge of the grid the cell is kept and its line
// is extended, so 1.5 in cell 15 weighs node 16 by 1.5 and node 15 by -0.5.
TEST(InterpolateTable, InsideAcrossAndBeyondCells) {
  const TableStore t = testing::Curved();
  auto blend = [&](int c, const double* a, const double* b, double wa, double wb) { return wa * a[c] + wb * b[c]; };
  struct Case {
    const char* label;
    int cell[3];
    double pos[3];
    double want[3];
  };
  // The expected colours are left empty here and filled in below from the table's own nodes.
  Case cases[4] = {{"corner of the cell", {3, 5, 7}, {1.0, 0.0, 0.0}, {}},
                   {"moves one cell up", {3, 5, 7}, {1.5, 0.0, 0.0}, {}},
                   {"extrapolates the top cell", {15, 5, 7}, {1.5, 0.0, 0.0}, {}},
                   {"extrapolates the bottom cell", {0, 5, 7}, {-0.5, 0.0, 0.0}, {}}};
  for (int c = 0; c < 3; ++c) {
    cases[0].want[c] = At(t, 4, 5, 7)[c];
    cases[1].want[c] = blend(c, At(t, 4, 5, 7), At(t, 5, 5, 7), 0.5, 0.5);
    cases[2].want[c] = blend(c, At(t, 16, 5, 7), At(t, 15, 5, 7), 1.5, -0.5);
    cases[3].want[c] = blend(c, At(t, 0, 5, 7), At(t, 1, 5, 7), 1.5, -0.5);
  }
  for (const Case& k : cases) {
    double got[3];
    InterpolateTable(t.get(), k.cell, k.pos, got);
    ExpectColour(got, k.want, 1e-12, k.label);
  }
  // The first case again, this time without a tolerance: weights of 1 and 0 must return the stored
  // node unchanged.
  double corner[3];
  InterpolateTable(t.get(), cases[0].cell, cases[0].pos, corner);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(corner[c], At(t, 4, 5, 7)[c]) << "a node is met exactly";
}

TEST(InterpolateTable, EveryWayOfBlendingACellGivesTheSameBits) {
  // The blend of a cell is one sum per component over the corners in the order (a, b, c), from
  // 0, with weights (w_a * w_b) * w_c: the single blend and the blend of two points in the SSE2
  // lanes must give exactly the bits of that scalar sum.
  const TableStore t = testing::Curved();
  // The reference sum works on the given cell as it stands and never moves to a neighbour, so it
  // can be compared only while the fractions keep the position in that cell.
  const auto scalar = [&](const int cell[3], const double x[3], double out[3]) {
    out[0] = out[1] = out[2] = 0.0;
    for (int a = 0; a < 2; ++a)
      for (int b = 0; b < 2; ++b)
        for (int c = 0; c < 2; ++c) {
          // The product is taken from left to right. Floating-point multiplication is not
          // associative, so another grouping could change the last bit and break the exact
          // comparison.
          const double w = (a ? x[0] : 1.0 - x[0]) * (b ? x[1] : 1.0 - x[1]) * (c ? x[2] : 1.0 - x[2]);
          const double* p = At(t, cell[0] + a, cell[1] + b, cell[2] + c);
          for (int k = 0; k < 3; ++k) out[k] += w * p[k];
        }
  };
  for (int n = 0; n < 500; ++n) {
    // The cells repeat after 16 rounds, but each axis takes every value 0..15, and the fractions
    // below have other periods, so each cell meets many different weights.
    const int cell[3] = {n % 16, (n * 7) % 16, (n * 13) % 16};
    // Axis 1 runs from -0.01 to 1.01 and so leaves the cell slightly at both ends, while the other
    // two axes stay within 0..1. In cells 0 and 15 this exercises the extrapolating weights.
    const double x[3] = {(n % 97) / 96.0, (n % 89) / 88.0 * 1.02 - 0.01, (n % 83) / 82.0};
    const double x2 = (n % 79) / 78.0;
    double want[3], want2[3], got[3];
    scalar(cell, x, want);
    // The second point differs from the first on axis 2 only, because the paired blend shares the
    // weights of axes 0 and 1 between its two points.
    const double other[3] = {x[0], x[1], x2};
    scalar(cell, other, want2);
    InterpolateTable(t.get(), cell, x, got);
    const AxisPosition p[3] = {MoveIntoCell(cell[0], x[0]), MoveIntoCell(cell[1], x[1]),
                               MoveIntoCell(cell[2], x[2])};
    // For n = 88, axis 1 has cell 8 and fraction 1.01, which moves to cell 9. The reference sum
    // was taken over cell 8, so the bits need not agree and the round is skipped.
    if (p[0].cell != cell[0] || p[1].cell != cell[1]) continue;  // moved: another cell's sum
    for (int k = 0; k < 3; ++k) ASSERT_EQ(got[k], want[k]) << n;
#if defined(__SSE2__)
    // The products of the axis 0 and axis 1 weights are formed first, which keeps the grouping
    // (w_a * w_b) * w_c of the reference sum.
    double wab[2][2];
    for (int a = 0; a < 2; ++a)
      for (int b = 0; b < 2; ++b) wab[a][b] = p[0].w[a] * p[1].w[b];
    const AxisPosition q = MoveIntoCell(cell[2], x2);
    double first[3], second[3];
    BlendCornersPair(t.get(), lutcore::node_index(cell[0], cell[1], cell[2]), wab, p[2].w, q.w,
                     first, second);
    for (int k = 0; k < 3; ++k) {
      ASSERT_EQ(first[k], want[k]) << n;
      ASSERT_EQ(second[k], want2[k]) << n;
    }
#endif
  }
}

TEST(InterpolateTable, TrilinearInsideACellAndAfterMovingDown) {
  const TableStore t = testing::Curved();
  // Cell (2, 3, 4) at (0.25, 0.5, 0.75), written out as nested blends.
  auto lerp = [](double a, double b, double x) { return a + (b - a) * x; };
  double want[3];
  for (int c = 0; c < 3; ++c) {
    auto p = [&](int a, int b, int d) { return At(t, 2 + a, 3 + b, 4 + d)[c]; };
    // Blended along axis 0, then axis 1, on the lower side of axis 2; the next line does the same
    // on the upper side and the last blend joins them. This rounds differently from the weighted
    // corner sum, hence the tolerance in the checks.
    const double y0 = lerp(lerp(p(0, 0, 0), p(1, 0, 0), 0.25), lerp(p(0, 1, 0), p(1, 1, 0), 0.25), 0.5);
    const double y1 = lerp(lerp(p(0, 0, 1), p(1, 0, 1), 0.25), lerp(p(0, 1, 1), p(1, 1, 1), 0.25), 0.5);
    want[c] = lerp(y0, y1, 0.75);
  }
  const int inside_cell[3] = {2, 3, 4};
  const double inside_pos[3] = {0.25, 0.5, 0.75};
  const int above_cell[3] = {4, 3, 6};  // the same point, two cells above on axes 0 and 2
  // Moving down may cross more than one cell: -1.75 in cell 4 is 0.25 in cell 2, and -1.25 in cell
  // 6 is 0.75 in cell 4.
  const double above_pos[3] = {-1.75, 0.5, -1.25};
  double got[3];
  InterpolateTable(t.get(), inside_cell, inside_pos, got);
  ExpectColour(got, want, 1e-12, "inside");
  InterpolateTable(t.get(), above_cell, above_pos, got);
  ExpectColour(got, want, 1e-12, "from above");
}

// Each outer difference is multiplied by the middle weight over its own weight before squaring.
// With weights 50, 100, 25 the ratios are 2 and 4, so a difference of 1 adds 4 in the first
// component and 16 in the third. The middle difference is never scaled. A weight of 0 would divide
// by zero, so its ratio is taken as 1, and the sign of a negative ratio vanishes in the square.
TEST(WeightedError, WeighsTheOuterComponentsByTheMiddleOne) {
  const double t[3] = {10.0, 20.0, 30.0};
  struct Case {
    double q[3];
    double weights[3];
    double want;
  };
  const Case cases[] = {
      {{11.0, 22.0, 33.0}, {1.0, 1.0, 1.0}, 1.0 + 4.0 + 9.0},     // squared distance
      {{11.0, 20.0, 30.0}, {50.0, 100.0, 25.0}, 4.0},             // first counts double
      {{10.0, 20.0, 29.0}, {50.0, 100.0, 25.0}, 16.0},            // third counts fourfold
      {{9.0, 21.0, 31.0}, {50.0, 100.0, 25.0}, 4.0 + 1.0 + 16.0}, // signs do not matter
      {{11.0, 21.0, 31.0}, {0.0, 5.0, 0.0}, 3.0},                 // zero weight: ratio 1
      {{11.0, 21.0, 31.0}, {-2.0, 4.0, 8.0}, 4.0 + 1.0 + 0.25},   // negative weights (Lab)
  };
  for (const Case& k : cases) EXPECT_DOUBLE_EQ(WeightedError(k.q, t, k.weights), k.want);
}

// The result serves as a cell index, so it may not exceed 15 on any axis. White equals node 16
// exactly, but the search must answer 15, the closest node it may use.
TEST(FindNearestNode, NeverTakesTheTopNodeAndOnlyStrictlyCloserNodes) {
  const TableStore device = testing::ScaledIdentity(10.0);
  SearchSetup setup;
  setup.device = device.get();
  setup.targets = device.get();

  int first[3] = {7, 7, 7}, second[3] = {7, 7, 7};
  const double white[3] = {160.0, 160.0, 160.0};
  FindNearestNode(setup, white, first, second);
  EXPECT_EQ(first[0], 15);
  EXPECT_EQ(first[1], 15);
  EXPECT_EQ(first[2], 15);
  EXPECT_EQ(second[0], 7) << "one pass: the second triple is not searched";

  // Every node exactly at the starting bound 77777 from black: none replaces the start.
  TableStore far = testing::MakeTable([](int, int, int, double* c) {
    // 278² + 22² + 3² = 77284 + 484 + 9 = 77777, exactly the starting bound. Only a strictly
    // smaller distance replaces the start, so the triple stays at 7.
    c[0] = 278.0;
    c[1] = 22.0;
    c[2] = 3.0;
  });
  setup.device = far.get();
  const double black[3] = {0.0, 0.0, 0.0};
  first[0] = first[1] = first[2] = 7;
  FindNearestNode(setup, black, first, second);
  EXPECT_EQ(first[0], 7);
  // Two nodes just inside the bound: the earlier one wins the tie.
  for (int n : {lutcore::node_index(2, 3, 4), lutcore::node_index(5, 0, 0)}) {
    // 276² + 40² = 76176 + 1600 = 77776, one below the bound. The table is changed in place, so
    // the setup, which points at it, sees the new values without being set again.
    far[n][0] = 276.0;
    far[n][1] = 40.0;
    far[n][2] = 0.0;
  }
  FindNearestNode(setup, black, first, second);
  EXPECT_EQ(first[0], 2);
  EXPECT_EQ(first[1], 3);
  EXPECT_EQ(first[2], 4);
}

TEST(FindNearestNode, BlocksGiveThePlainScansNode) {
  // Distinct colours; a tie between a node of block 0, (3, 0, 0), and an earlier node of a
  // later block, (0, 4, 0); and a table with holes that are not numbers. Targets on nodes,
  // between them, far away and below, and on the tie.
  const TableStore curved = testing::Curved();
  // In table order (0, 4, 0) is entry 68 and (3, 0, 0) is entry 867. A search that goes block by
  // block meets the later entry first, so it has to settle ties by table order and not by the
  // order of its visits.
  TableStore ties = testing::Curved();
  const double tie[3] = {7.5, 7.5, 7.5};
  for (int n : {lutcore::node_index(3, 0, 0), lutcore::node_index(0, 4, 0)}) {
    for (int a = 0; a < 3; ++a) ties[n][a] = tie[a];
  }
  TableStore holes = testing::Curved();
  // A distance that is not a number is never strictly smaller than the best one, so the plain scan
  // passes over such a node. The blocks must neither choose it nor lose its neighbours because of
  // it.
  holes[lutcore::node_index(3, 3, 3)][1] = NAN;
  holes[lutcore::node_index(9, 1, 14)][0] = NAN;
  std::vector<std::array<double, 3>> targets = {{tie[0], tie[1], tie[2]}};
  // The three periods 37, 23 and 41 share no factor, so all 3000 targets differ. They span about
  // -20..329, -5..283 and 0..292.
  for (int n = 0; n < 3000; ++n) targets.push_back({(n % 37) * 9.7 - 20.0, (n % 23) * 13.1 - 5.0, (n % 41) * 7.3});
  // The casts give all three pointers the same const type, which the braced list needs to form one
  // sequence.
  for (const TableStore* table : {&curved, static_cast<const TableStore*>(&ties), static_cast<const TableStore*>(&holes)}) {
    SearchSetup plain;
    plain.device = table->get();
    plain.targets = curved.get();
    // Two passes make the search fill the second triple as well, so the blocks of both tables are
    // compared with the plain scan.
    plain.two_passes = true;
    NodeBlocks device_blocks, target_blocks;
    BuildNodeBlocks(plain.device, device_blocks);
    BuildNodeBlocks(plain.targets, target_blocks);
    // A copy that differs in the two block pointers only, so any difference in the result comes
    // from the blocks.
    SearchSetup with_blocks = plain;
    with_blocks.device_blocks = &device_blocks;
    with_blocks.target_blocks = &target_blocks;
    for (const auto& t : targets) {
      // Both searches start from the same distinct values. A triple that no node replaces must
      // then keep them in both, and a mixed-up axis would show.
      int plain_first[3] = {1, 2, 3}, plain_second[3] = {4, 5, 6};
      int block_first[3] = {1, 2, 3}, block_second[3] = {4, 5, 6};
      FindNearestNode(plain, t.data(), plain_first, plain_second);
      FindNearestNode(with_blocks, t.data(), block_first, block_second);
      for (int a = 0; a < 3; ++a) {
        ASSERT_EQ(block_first[a], plain_first[a]) << t[0] << ", " << t[1] << ", " << t[2];
        ASSERT_EQ(block_second[a], plain_second[a]) << t[0] << ", " << t[1] << ", " << t[2];
      }
    }
  }
  int first[3] = {9, 9, 9}, second[3] = {9, 9, 9};
  SearchSetup setup;
  setup.device = ties.get();
  NodeBlocks blocks;
  BuildNodeBlocks(setup.device, blocks);
  setup.device_blocks = &blocks;
  FindNearestNode(setup, tie, first, second);
  // Axis 1 tells the tied nodes apart: 4 means (0, 4, 0) was taken, and (3, 0, 0) would give 0.
  EXPECT_EQ(first[1], 4) << "the earlier node of the tie";
}

// Both triples answer the same colour, each from its own table. On axis 0 the device's nearest
// node to 61 is 6 (60). In the targets, node 4 holds 65 and node 3 holds 55, so node 4 wins with a
// distance of 4 against 6. The other axes agree in both tables.
TEST(FindNearestNode, SecondTripleComesFromTheTargetsWithTwoPasses) {
  const TableStore device = testing::ScaledIdentity(10.0);
  const TableStore targets = testing::MakeTable([](int i, int j, int k, double* c) {
    c[0] = 10.0 * i + 25.0;  // the targets table is shifted 2.5 nodes down on axis 0
    c[1] = 10.0 * j;
    c[2] = 10.0 * k;
  });
  SearchSetup setup;
  setup.device = device.get();
  setup.targets = targets.get();
  setup.two_passes = true;
  int first[3] = {0, 0, 0}, second[3] = {0, 0, 0};
  const double t[3] = {61.0, 40.0, 90.0};
  FindNearestNode(setup, t, first, second);
  EXPECT_EQ(first[0], 6);
  EXPECT_EQ(first[1], 4);
  EXPECT_EQ(first[2], 9);
  EXPECT_EQ(second[0], 4);
  EXPECT_EQ(second[1], 4);
  EXPECT_EQ(second[2], 9);
}

// The return value is 1 for success and -1 for a singular matrix, so a test for nonzero would not
// tell them apart. On failure the output is left as it was, and a caller must not read it as an
// inverse.
TEST(InvertMatrix3, InvertsOrReportsASingularMatrix) {
  const double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  double inverse[3][3];
  ASSERT_EQ(InvertMatrix3(identity, inverse), 1);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(inverse[r][c], identity[r][c]);

  // The matrix is not symmetric, so an inverse with rows and columns exchanged would fail the
  // product check, which the identity above cannot reveal.
  const double m[3][3] = {{2, 1, 0.5}, {-1, 3, 2}, {0.25, -2, 4}};
  ASSERT_EQ(InvertMatrix3(m, inverse), 1);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      const double product = m[r][0] * inverse[0][c] + m[r][1] * inverse[1][c] + m[r][2] * inverse[2][c];
      EXPECT_NEAR(product, r == c ? 1.0 : 0.0, 1e-14) << r << "," << c;
    }

  // A column of zeros makes the determinant 0, and the nines in the output array reveal any write
  // made before the failure is noticed.
  const double zero_column[3][3] = {{1, 0, 2}, {3, 0, 4}, {5, 0, 6}};
  double untouched[3][3] = {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}};
  EXPECT_EQ(InvertMatrix3(zero_column, untouched), -1);
  EXPECT_EQ(untouched[1][1], 9.0);
}

// Entries 2*a and 2*a + 1 belong to the lower and upper face of axis a. Cell 2 spans 20..30 on
// every axis, so 22.5 is 2.5 from one face and 7.5 from the other, and the ratio is 2.5 / (2.5 +
// 7.5) = 0.25.
TEST(FaceDistances, AxisAlignedCellGivesDistancesAlongEachAxis) {
  const TableStore t = testing::ScaledIdentity(10.0);
  const int n[3] = {2, 2, 2};
  const double inside[3] = {22.5, 25.0, 25.0};  // relative position (0.25, 0.5, 0.5)
  int sigma[6];
  double d[6];
  FaceDistances(inside, n, t.get(), sigma, d);
  EXPECT_NEAR(d[0], 2.5, 1e-12);
  EXPECT_NEAR(d[1], 7.5, 1e-12);
  // Only the relation of the two indicators is checked, not which face has which sign. Opposite
  // signs mean the point lies between the faces.
  EXPECT_EQ(sigma[0], -sigma[1]) << "between the faces the indicators differ";
  EXPECT_NE(sigma[0], 0);
  EXPECT_NEAR(d[2], 5.0, 1e-12);
  EXPECT_NEAR(d[3], 5.0, 1e-12);

  struct Case {
    double t[3];
    double want[3];
  };
  // Outside the cell the ratio goes on linearly and is not clamped: 15 lies 5 below the lower face
  // of a cell 10 wide and gives -0.5, and 35 gives 1.5. A point on a face gives exactly its end, 0
  // or 1, within the tolerance.
  const Case ratios[] = {{{22.5, 25.0, 25.0}, {0.25, 0.5, 0.5}},
                         {{15.0, 35.0, 20.0}, {-0.5, 1.5, 0.0}},  // beyond lower, upper face
                         {{30.0, 27.5, 29.0}, {1.0, 0.75, 0.9}}};
  for (const Case& k : ratios) {
    double f[3];
    FaceRatios(k.t, n, t.get(), f);
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(f[a], k.want[a], 1e-12) << "axis " << a;
  }
}

TEST(FaceDistances, DegenerateCellsGiveFiniteValues) {
  // Axis 2 collapsed: its faces run along it, and the faces of the other axes lose their
  // normals (their diagonals become parallel).
  const TableStore flat = testing::MakeTable([](int i, int j, int, double* c) {
    c[0] = 10.0 * i;
    c[1] = 10.0 * j;
    c[2] = 0.0;
  });
  const int n[3] = {3, 3, 3};
  const double t[3] = {32.0, 35.0, 4.0};
  int sigma[6];
  double d[6];
  FaceDistances(t, n, flat.get(), sigma, d);
  // One value that is not finite would spread into the fractions and from there into the position,
  // so every face must give a number even when it has no usable normal.
  for (int f = 0; f < 6; ++f) EXPECT_TRUE(std::isfinite(d[f])) << "face " << f;
  EXPECT_EQ(d[4], 0.0);
  EXPECT_EQ(sigma[4], 0);
  double fraction[3];
  FaceRatios(t, n, flat.get(), fraction);
  // By its colour alone the target would sit at 0.2 on axis 0 (32 between 30 and 40) and at 0.5 on
  // axis 1. The collapsed axis takes the ratios of these two away as well, and all three fall back
  // to 0.
  for (int a = 0; a < 3; ++a) EXPECT_EQ(fraction[a], 0.0) << "no ratio: the lower face, axis " << a;
}

}  // namespace
}  // namespace quadrell::search
