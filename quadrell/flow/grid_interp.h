#pragma once
// Interpolation on the 17^3 grid and its 9^3 and 5^3 sub-grids.
#include <cstdint>

#include "tables.h"

namespace quadrell {

inline constexpr int kGrid9 = 9;
inline constexpr int kGrid5 = 5;

// Index in a grid of 2n - 1 nodes per axis of node (2a, 2b, 2c), where (a, b, c) is the
// node at `coarse_index` of a grid of n nodes per axis.
constexpr int even_node_index(int coarse_index, int n) {
  const int fine = 2 * n - 1;
  const int a = coarse_index / (n * n);
  const int b = (coarse_index / n) % n;
  const int c = coarse_index % n;
  return (2 * a * fine + 2 * b) * fine + 2 * c;
}

// Fills the odd nodes of a fine grid of 2*n_coarse - 1 nodes per axis from the coarse
// values held at its even nodes: edge midpoints are the mean of 2 coarse nodes, face
// centres of 4, cell centres of 8, which is trilinear interpolation at the half steps.
// Even nodes are not changed.
void Hokan_Midpoints(double (*fine)[3], int n_coarse);

// Trilinear lookup of a 17^3 table at 12-bit codes: cell code / 256, fraction
// (code mod 256) / 256; code 4095 is the table's upper edge (cell 15, fraction 1). Codes
// above 4095 are read as 4095, so the lookup never leaves the table.
void Hokan_Trilinear17(const double (*table)[3], const uint16_t code[3], double out[3]);

}  // namespace quadrell
