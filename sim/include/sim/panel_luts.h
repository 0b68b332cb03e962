#pragma once
// The display's signal path in front of the panel, in the order the display applies it:
//
//   12-bit drive code -> 1D LUT (1024 entries per channel, linear interpolation)
//                     -> 3D LUT (17^3 nodes, tetrahedral interpolation)
//                     -> white-balance table per channel (1024 entries, linear interpolation)
//                     -> white-balance gain per channel -> panel drive (code / 4095)
//
// The 3D LUT is interpolated tetrahedrally, as display LUT hardware does: four nodes per
// lookup instead of eight, and a neutral input (r = g = b) is blended from the grid's grey
// nodes only, so the grey axis depends on the grey nodes alone. Grid level i stands for code
// 256*i, level 16 for 4095, so the last cell spans 255 codes. The path keeps fractions of a
// code (no rounding between stages).
//
// The white-balance table is the display's own tone data per channel: it sets the white point,
// the white luminance and the grey tone curve after the 3D LUT, which leaves its grey axis
// alone. It has the form of a 1D LUT (entry j for input code j * 4095 / 1023) and is
// evaluated by the same function.
#include <array>
#include <vector>

#include "lutcore/patch_codes.h"

namespace sim {

using lutcore::CodeTriple;
using lutcore::LutEntry;

struct PanelLuts {
  std::vector<LutEntry> lut1d;  // empty (bypass) or 1024 entries, entry j for input j/1023
  std::vector<LutEntry> lut3d;  // empty (identity) or 4913 entries in 17-grid order
  std::vector<LutEntry> white_balance;  // empty (identity) or 1024 entries, after the 3D LUT
  std::array<double, 3> gain{1.0, 1.0, 1.0};  // white-balance gains, 0..1
};

using lutcore::identity_lut1d;
using lutcore::identity_lut3d;

// A LUT of the wrong size is the caller's fault: std::invalid_argument.
// Output of a 1D LUT for a code in 0..4095 (channel c).
double apply_lut1d(const std::vector<LutEntry>& lut, int channel, double code);
// Output of a 17-grid 3D LUT for codes in 0..4095, tetrahedral interpolation.
CodeTriple apply_lut3d(const std::vector<LutEntry>& lut, const CodeTriple& codes);

// The codes that reach the panel for a drive code triple (each 0..4095): both LUTs, the
// white-balance table (an empty one passes codes through) and the gains; a table of the wrong
// size throws as above.
CodeTriple panel_codes(const PanelLuts& luts, const CodeTriple& drive);

}  // namespace sim
