#pragma once
// Drive codes as a display takes them: a patch of three codes 0..4095 (fractions kept, as a
// display's pipeline keeps them), a LUT entry of three whole codes, the identity LUTs, and the
// two patch sets a calibration shows.
#include <array>
#include <cstdint>
#include <vector>

namespace lutcore {

using CodeTriple = std::array<double, 3>;
using LutEntry = std::array<uint16_t, 3>;

// 1024-entry 1D LUT whose entry j is the nearest code to j * 4095 / 1023.
std::vector<LutEntry> identity_lut1d();
// 4913-entry 3D LUT whose node (r, g, b) holds the node's own codes.
std::vector<LutEntry> identity_lut3d();

// The codes of a 17-grid node.
CodeTriple node_codes(int node);

// The 125 test colours: the 5^3 sub-grid in test-colour order (entry 124 white).
std::vector<CodeTriple> adjust_patches();
// The 69 evaluation colours in evaluation order.
std::vector<CodeTriple> judge_patches();

}  // namespace lutcore
