#pragma once
// Option LUTs (copies of a LUT with the points at or near full drive marked in yellow or
// magenta) and the derived LUTs that show BT.2020 or DCI-P3 content through the sRGB LUT.
#include <cstdint>

namespace vornade {

// Trilinear lookup in a 17-grid LUT at real grid coordinates 0..16 (16 reaches the last level).
void LookupLut17(const uint16_t (*lut)[3], const double coords[3], double out[3]);

// Family 1 fills option LUTs 0..9, family 2 option LUTs 10 and 11, from `source`; the other
// option LUTs are not touched. 0, or -1 for any other family.
int BuildOptionFamily(int family, const uint16_t (*source)[3], uint16_t* const opt_lut[16]);

// The option images a family's LUTs go into: 0..9 for family 1, 10 and 11 otherwise.
struct OptionRange {
  int first, last;
};
OptionRange option_family_range(int family);

// Option LUTs 14 (out-of-gamut colours replaced by a grey of equal luma) and 15 (clipped) for
// code t (11, 17, 18, 21: BT.2020; 13, 23: DCI-P3 with the DCI white), looked up in the sRGB
// LUT `srgb`. 0, or -1 for an unsupported code.
int BuildDerivedLuts(int code, const uint16_t (*srgb)[3], uint16_t (*grey_lut)[3],
                     uint16_t (*clip_lut)[3]);

}  // namespace vornade
