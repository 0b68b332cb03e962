#pragma once
// The 17x17x17 LUT grid and its 9^3 and 5^3 sub-grids.
//
// Node (r, g, b), each level 0..16, sits at index 289*r + 17*g + b (blue fastest).
// Level i stands for the 12-bit code 256*i, except level 16, which is code 4095.
#include <cstdint>

namespace lutcore {

inline constexpr int kLevels = 17;
inline constexpr int kNodes = kLevels * kLevels * kLevels;  // 4913
inline constexpr int kMaxCode = 4095;
inline constexpr int kTestColours = 125;  // the 5^3 sub-grid
inline constexpr int kEvalColours = 69;

using Lut17 = uint16_t[kNodes][3];
using ColourTable17 = double[kNodes][3];

constexpr int node_index(int r, int g, int b) { return (r * kLevels + g) * kLevels + b; }

struct Levels {
  int r, g, b;
};

constexpr Levels node_levels(int index) {
  return {index / (kLevels * kLevels), (index / kLevels) % kLevels, index % kLevels};
}

// 12-bit code of grid level i: 256*i, with level 16 written as 4095.
constexpr int level_code(int level) { return level >= kLevels - 1 ? kMaxCode : 256 * level; }

// Index in the 17-grid of entry (a*5 + b)*5 + c of the 5^3 test-colour set.
constexpr int test_colour_node(int entry) {
  return node_index(4 * (entry / 25), 4 * ((entry / 5) % 5), 4 * (entry % 5));
}

}  // namespace lutcore
