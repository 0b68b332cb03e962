/*
 * Refines a cubic grid in place by averaging neighbouring nodes, and reads a 17^3 table between
 * its nodes at a 12-bit code. The two functions share no state; the refinement needs its coarse
 * values already placed at the even indices of the fine grid.
 */
#include "grid_interp.h"

#include "lutcore/grid17.h"

namespace quadrell {

void Hokan_Midpoints(double (*fine)[3], int n_coarse) {
  const int n_fine = 2 * n_coarse - 1;
  auto node = [n_fine](int i, int j, int k) { return (i * n_fine + j) * n_fine + k; };
  for (int i = 0; i < n_coarse; ++i) {
    for (int j = 0; j < n_coarse; ++j) {
      for (int k = 0; k < n_coarse; ++k) {
        // Axes along which the coarse node has a neighbour above it (bit 0 i, 1 j, 2 k).
        const int open = (i < n_coarse - 1 ? 1 : 0) | (j < n_coarse - 1 ? 2 : 0) |
                         (k < n_coarse - 1 ? 4 : 0);
        // Every non-empty set of open axes names one fine node: one step up along each.
        for (int axes = 1; axes < 8; ++axes) {
          // At the upper faces there is no neighbour to average with, so those axes are skipped.
          if ((axes & open) != axes) continue;
          double sum[3] = {0.0, 0.0, 0.0};
          int corners = 0;
          for (int corner = 0; corner < 8; ++corner) {
            // Keeps corners that step only along the chosen axes: axes = 3 at the origin averages
            // (0,0,0), (2,0,0), (0,2,0) and (2,2,0) into (1,1,0).
            if ((corner & axes) != corner) continue;
            const double* v = fine[node(2 * (i + (corner & 1)), 2 * (j + ((corner >> 1) & 1)),
                                        2 * (k + ((corner >> 2) & 1)))];
            for (int c = 0; c < 3; ++c) sum[c] += v[c];
            ++corners;
          }
          // At least one index here is odd while reads use even ones, so no result feeds another.
          double* out = fine[node(2 * i + (axes & 1), 2 * j + ((axes >> 1) & 1),
                                  2 * k + ((axes >> 2) & 1))];
          for (int c = 0; c < 3; ++c) out[c] = sum[c] / corners;
        }
      }
    }
  }
}

void Hokan_Trilinear17(const double (*table)[3], const uint16_t code[3], double out[3]) {
  int cell[3];
  double frac[3];
  for (int a = 0; a < 3; ++a) {
    const int v = code[a] < lutcore::kMaxCode ? code[a] : lutcore::kMaxCode;
    // The top code must hit the last node exactly; plain division would give cell 15 with fraction
    // 255/256.
    if (v == lutcore::kMaxCode) {
      cell[a] = kGrid - 2;
      frac[a] = 1.0;
    } else {
      // Code 384 gives cell 1, fraction 0.5.
      cell[a] = v / 256;
      frac[a] = (v % 256) / 256.0;
    }
  }
  for (int c = 0; c < 3; ++c) out[c] = 0.0;
  for (int corner = 0; corner < 8; ++corner) {
    const int d[3] = {(corner >> 2) & 1, (corner >> 1) & 1, corner & 1};
    double weight = 1.0;
    for (int a = 0; a < 3; ++a) weight *= d[a] ? frac[a] : 1.0 - frac[a];
    const double* v = table[lutcore::node_index(cell[0] + d[0], cell[1] + d[1], cell[2] + d[2])];
    for (int c = 0; c < 3; ++c) out[c] += weight * v[c];
  }
}

}  // namespace quadrell
