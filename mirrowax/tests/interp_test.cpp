/*
 * Checks linear interpolation on an axis, the order of a three-axis mesh, and tetrahedral
 * interpolation in a lattice table. The tetrahedral tests build their tables with lattice_table(),
 * draw queries from sample_points(), and compare the result either with an affine function, which
 * the method must reproduce, or with reference_tetra(). Random generators have fixed seeds, so the
 * points repeat from run to run.
 */
#include "interp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>

namespace mirrowax {
namespace {

TEST(Interp1, InterpolatesAndRefusesBadInput) {
  const std::vector<double> x{0.0, 0.5, 1.0};
  const std::vector<double> y{1.0, 2.0, 4.0};
  std::vector<double> out;
  // A query below the axis, or NaN, takes the first value. Between nodes, 0.25 is halfway from 1
  // to 2 and gives 1.5. A query above the axis is refused with -2 further down, so the two ends
  // behave differently.
  EXPECT_EQ(Interp1(x, y, {-3.0, 0.0, 0.25, 0.5, 0.75, 1.0, NAN}, out), 0);
  EXPECT_EQ(out, (std::vector<double>{1.0, 1.0, 1.5, 2.0, 3.0, 4.0, 1.0}));

  EXPECT_EQ(Interp1(x, {1.0, 2.0}, {0.5}, out), -1);
  EXPECT_EQ(Interp1({0.0}, {1.0}, {0.0}, out), -1);
  EXPECT_EQ(Interp1(x, y, {0.5, 1.0000001}, out), -2);
}

// The chosen interval is the first whose upper end is not below the query. For 0.6 that is 0.5 to
// 1.0, index 3, with fraction 0.1 / 0.5 = 0.2. Unlike Interp1, a query above the axis is held at
// the last node instead of refused.
TEST(Interp1, FindsTheFirstIntervalThatReachesTheQuery) {
  const std::vector<double> axis{0.0, 0.25, 0.5, 0.5, 1.0};
  struct Case {
    double query;
    size_t index;
    double fraction;
  };
  const Case cases[] = {
      {0.0, 0, 0.0}, {0.25, 0, 1.0},  // a node ends the interval before it
      {0.5, 1, 1.0}, {0.6, 3, 0.2},   // the zero-width interval is skipped
      {2.0, 3, 1.0}, {-1.0, 0, 0.0},
  };
  for (const Case& c : cases) {
    const Interval at = FindInterval(axis, c.query);
    EXPECT_EQ(at.index, c.index) << c.query;
    EXPECT_DOUBLE_EQ(at.fraction, c.fraction) << c.query;
  }
  EXPECT_THROW(FindInterval({1.0}, 0.5), std::invalid_argument);
}

// Entry (i, j, k) sits at (i * 2 + j) * 3 + k for these axis lengths, so index 3 is (0, 1, 0), the
// point 0, 3, 4.
TEST(MeshGrid3, LastCoordinateVariesFastest) {
  const RgbTable grid = MeshGrid3({0, 1}, {2, 3}, {4, 5, 6});
  ASSERT_EQ(grid.size(), 12u);
  EXPECT_EQ(grid[1], (Rgb{0, 2, 5}));
  EXPECT_EQ(grid[3], (Rgb{0, 3, 4}));
  EXPECT_EQ(grid[6], (Rgb{1, 2, 4}));
  EXPECT_EQ(grid[11], (Rgb{1, 3, 6}));
}

// A lattice table of n points per axis holding f at each lattice point.
template <typename F>
RgbTable lattice_table(size_t n, F f) {
  // The table takes over the mesh order, blue fastest, which is what the index arithmetic in
  // reference_tetra() relies on. The rows of a .cube file run the other way, red fastest.
  const std::vector<double> axis = unit_axis(n);
  RgbTable table;
  for (const Rgb& p : MeshGrid3(axis, axis, axis)) table.push_back(f(p));
  return table;
}

// Tetrahedral interpolation written out case by case, as a check on the sorted form.
Rgb reference_tetra(const RgbTable& table, size_t n, const Rgb& q) {
  size_t i[3];
  double f[3];
  for (int c = 0; c < 3; ++c) {
    const double t = q[c] * static_cast<double>(n - 1);
    // A query of 1 belongs to the last cell with fraction 1. With n = 5, t is 4 and the cell is 3;
    // without the limit the upper corner would lie past the table.
    i[c] = std::min(static_cast<size_t>(t), n - 2);
    f[c] = t - static_cast<double>(i[c]);
  }
  auto v = [&](size_t r, size_t g, size_t b) {
    return table[((i[0] + r) * n + (i[1] + g)) * n + (i[2] + b)];
  };
  const double fr = f[0], fg = f[1], fb = f[2];
  Rgb out{};
  for (int c = 0; c < 3; ++c) {
    const double v000 = v(0, 0, 0)[c], v111 = v(1, 1, 1)[c];
    double value;
    // Each case walks from corner 000 to corner 111, taking the axis with the largest fraction
    // first. Fractions 0.6, 0.3 and 0.1 give weights 0.4, 0.3, 0.2 and 0.1 for corners 000, 100,
    // 110 and 111. When fractions tie, the corner that differs between cases has weight 0, so it
    // does not matter which case is taken.
    if (fr >= fg && fg >= fb) {
      value = v000 + (v(1, 0, 0)[c] - v000) * fr + (v(1, 1, 0)[c] - v(1, 0, 0)[c]) * fg +
              (v111 - v(1, 1, 0)[c]) * fb;
    } else if (fr >= fb && fb >= fg) {
      value = v000 + (v(1, 0, 0)[c] - v000) * fr + (v(1, 0, 1)[c] - v(1, 0, 0)[c]) * fb +
              (v111 - v(1, 0, 1)[c]) * fg;
    } else if (fb >= fr && fr >= fg) {
      value = v000 + (v(0, 0, 1)[c] - v000) * fb + (v(1, 0, 1)[c] - v(0, 0, 1)[c]) * fr +
              (v111 - v(1, 0, 1)[c]) * fg;
    } else if (fg >= fr && fr >= fb) {
      value = v000 + (v(0, 1, 0)[c] - v000) * fg + (v(1, 1, 0)[c] - v(0, 1, 0)[c]) * fr +
              (v111 - v(1, 1, 0)[c]) * fb;
    } else if (fg >= fb && fb >= fr) {
      value = v000 + (v(0, 1, 0)[c] - v000) * fg + (v(0, 1, 1)[c] - v(0, 1, 0)[c]) * fb +
              (v111 - v(0, 1, 1)[c]) * fr;
    } else {
      value = v000 + (v(0, 0, 1)[c] - v000) * fb + (v(0, 1, 1)[c] - v(0, 0, 1)[c]) * fg +
              (v111 - v(0, 1, 1)[c]) * fr;
    }
    out[c] = value;
  }
  return out;
}

// Random points in the unit cube, with some lying on cell faces and with tied fractions.
std::vector<Rgb> sample_points(std::mt19937& rng, size_t count) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<Rgb> points;
  for (size_t k = 0; k < count; ++k) {
    Rgb p{unit(rng), unit(rng), unit(rng)};
    // Ties between fractions are where a sort could pick different corners. Blue at 0.5 falls on a
    // cell face when n is odd, for example 0.5 * 4 = 2 with n = 5.
    if (k % 5 == 1) p[1] = p[0];
    if (k % 5 == 2) p[2] = 0.5;
    if (k % 5 == 3) p = {p[0], p[0], p[0]};
    points.push_back(p);
  }
  points.push_back({0, 0, 0});
  points.push_back({1, 1, 1});
  return points;
}

TEST(TetraInterp, IsExactOnTablesLinearInTheirInputs) {
  auto affine = [](const Rgb& p) {
    return Rgb{0.2 + 0.5 * p[0] - 0.1 * p[1] + 0.3 * p[2], 0.9 * p[1] + 0.05,
               -0.4 * p[0] + 0.7 * p[2] + 0.2 * p[1]};
  };
  std::mt19937 rng(1234);
  // Size 2 is a single cell, where the limit on the cell index matters most.
  for (size_t n : {2u, 5u, 17u}) {
    const std::vector<double> axis = unit_axis(n);
    const RgbTable identity = lattice_table(n, [](const Rgb& p) { return p; });
    const RgbTable linear = lattice_table(n, affine);
    for (const Rgb& q : sample_points(rng, 200)) {
      const Rgb same = TetraInterp(identity, axis, q);
      const Rgb mapped = TetraInterp(linear, axis, q);
      const Rgb expected = affine(q);
      for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(same[c], q[c], 1e-14);
        EXPECT_NEAR(mapped[c], expected[c], 1e-14);
      }
    }
  }
}

// Random entries follow no simple function, so reading a wrong corner or swapping two weights
// shows up here, where a smooth table could hide it.
TEST(TetraInterp, AgreesWithTheCaseByCaseFormOnARandomTable) {
  std::mt19937 rng(42);
  std::uniform_real_distribution<double> value(-1.0, 2.0);
  const size_t n = 5;
  const RgbTable table = lattice_table(n, [&](const Rgb&) {
    return Rgb{value(rng), value(rng), value(rng)};
  });
  const std::vector<double> axis = unit_axis(n);
  for (const Rgb& q : sample_points(rng, 500)) {
    const Rgb got = TetraInterp(table, axis, q);
    const Rgb want = reference_tetra(table, n, q);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], 1e-12);
  }
  // Queries outside the unit cube are read at its surface.
  EXPECT_EQ(TetraInterp(table, axis, {-0.5, 7.0, NAN}), TetraInterp(table, axis, {0, 1, 0}));
}

TEST(TetraInterp, RefusesATableThatDoesNotFitItsAxis) {
  // Three points per axis need 27 entries; 26 is one short.
  EXPECT_THROW(TetraInterp(RgbTable(26), unit_axis(3), {0.5, 0.5, 0.5}), std::invalid_argument);
}

}  // namespace
}  // namespace mirrowax
