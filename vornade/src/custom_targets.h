#pragma once
// Targets of a custom colour space: the 17-grid and evaluation colours of three primaries and
// a white given as chromaticities, with the fixed tone curve min(1, (i/16)^2.2).
#include "gamut_clip.h"

namespace vornade {

struct CustomSpace {
  Chromaticity red, green, blue, white;
  double white_luminance;  // cd/m2
};

// Fills target3d (4913 x 3) and eval_target (69 x 3). False when the primaries' XYZ cannot be
// derived (their chromaticities are collinear).
bool custom_targets(const CustomSpace& space, double (*target3d)[3], double (*eval_target)[3]);

}  // namespace vornade
