/*
 * Checks two grid interpolations against expected values worked out here: refining an n^3 grid to
 * (2n - 1)^3 nodes, and looking up 12-bit codes in a 17^3 table. Random tables give the nodes
 * unrelated values, so a swapped axis or channel shows, and the fixed seeds let a failure be
 * repeated. The refinement is compared with a separate trilinear routine, the lookup with node
 * blends written out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "flow_fixture.h"
#include "grid_interp.h"
#include "lutcore/grid17.h"

namespace {

using flowtest::rows;

std::vector<double> random_values(size_t count, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> value(-50.0, 200.0);
  std::vector<double> v(count);
  for (double& x : v) x = value(gen);
  return v;
}

// Trilinear interpolation of a coarse n^3 grid at a real position, written independently.
double trilinear(const std::vector<double>& coarse, int n, const double pos[3], int comp) {
  int cell[3];
  double f[3];
  for (int a = 0; a < 3; ++a) {
    // The last cell is n - 2, so a position on the top node is read from that cell with fraction
    // 1. With n = 5, position 4 gives cell 3 and f = 1; cell 4 would index node 5, past the grid.
    cell[a] = std::min(static_cast<int>(pos[a]), n - 2);
    f[a] = pos[a] - cell[a];
  }
  double sum = 0.0;
  for (int di = 0; di < 2; ++di)
    for (int dj = 0; dj < 2; ++dj)
      for (int dk = 0; dk < 2; ++dk) {
        const double w = (di ? f[0] : 1 - f[0]) * (dj ? f[1] : 1 - f[1]) * (dk ? f[2] : 1 - f[2]);
        const int idx = ((cell[0] + di) * n + cell[1] + dj) * n + cell[2] + dk;
        sum += w * coarse[3 * idx + comp];
      }
  return sum;
}

TEST(HokanMidpoints, EqualsTrilinearInterpolationAtTheHalfSteps) {
  for (int n : {5, 9}) {
    const int nf = 2 * n - 1;
    const std::vector<double> coarse = random_values(3 * n * n * n, static_cast<unsigned>(n));
    std::vector<double> fine(3 * nf * nf * nf, 1e300);  // odd nodes must all be written
    for (int e = 0; e < n * n * n; ++e) {
      const int f = quadrell::even_node_index(e, n);
      for (int c = 0; c < 3; ++c) fine[3 * f + c] = coarse[3 * e + c];
    }
    quadrell::Hokan_Midpoints(rows(fine), n);
    // The even nodes are compared too, so a refinement that altered a coarse node would fail. Fine
    // node i sits at coarse position i / 2: node 3 lies halfway between coarse nodes 1 and 2.
    for (int i = 0; i < nf; ++i)
      for (int j = 0; j < nf; ++j)
        for (int k = 0; k < nf; ++k) {
          const double pos[3] = {i / 2.0, j / 2.0, k / 2.0};
          const int idx = (i * nf + j) * nf + k;
          for (int c = 0; c < 3; ++c) {
            ASSERT_NEAR(fine[3 * idx + c], trilinear(coarse, n, pos, c), 1e-12)
                << "n " << n << " node " << i << "," << j << "," << k;
          }
        }
  }
}

TEST(HokanTrilinear17, EdgesAndCellsOfTheCodeScale) {
  const std::vector<double> t = random_values(3 * lutcore::kNodes, 17);
  auto node = [&](int r, int g, int b, int c) { return t[3 * lutcore::node_index(r, g, b) + c]; };
  struct Case {
    uint16_t code[3];
    double want[3];
  };
  // Nodes are 256 codes apart: 128 is halfway through cell 0, 2048 is node 8 and 3840 is node 15.
  // The top code 4095 must give node 16 itself, not a blend 1/256 short of it.
  const Case cases[] = {
      {{4095, 4095, 4095}, {node(16, 16, 16, 0), node(16, 16, 16, 1), node(16, 16, 16, 2)}},
      {{0, 0, 0}, {node(0, 0, 0, 0), node(0, 0, 0, 1), node(0, 0, 0, 2)}},
      {{128, 0, 0},
       {(node(0, 0, 0, 0) + node(1, 0, 0, 0)) / 2, (node(0, 0, 0, 1) + node(1, 0, 0, 1)) / 2,
        (node(0, 0, 0, 2) + node(1, 0, 0, 2)) / 2}},
      {{4095, 4095, 2048}, {node(16, 16, 8, 0), node(16, 16, 8, 1), node(16, 16, 8, 2)}},
      {{3840, 0, 64},  // (0.75 of node (15,0,0) + ...) along blue only
       {0.75 * node(15, 0, 0, 0) + 0.25 * node(15, 0, 1, 0),
        0.75 * node(15, 0, 0, 1) + 0.25 * node(15, 0, 1, 1),
        0.75 * node(15, 0, 0, 2) + 0.25 * node(15, 0, 1, 2)}},
      // Codes above 4095 read as 4095: the lookup stays inside the table.
      {{65535, 4096, 4095}, {node(16, 16, 16, 0), node(16, 16, 16, 1), node(16, 16, 16, 2)}},
  };
  for (const Case& c : cases) {
    double out[3];
    quadrell::Hokan_Trilinear17(rows(t), c.code, out);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(out[k], c.want[k], 1e-12) << c.code[0] << "," << c.code[1] << "," << c.code[2];
    }
  }
}

}  // namespace
