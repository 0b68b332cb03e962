#pragma once
// Pulling a requested primary into the triangle of chromaticities the display can show.
#include "base3d.h"

namespace vornade {

struct Chromaticity {
  double x, y;
};

struct DisplayGamut {
  Chromaticity red, green, blue, white;
};

// The display's gamut from a Base3D table (corners (16,0,0), (0,16,0), (0,0,16) and white
// (16,16,16)). False when a corner has no chromaticity (X + Y + Z not positive).
bool display_gamut_from_base3d(const Base3DTable& base3d, DisplayGamut* gamut);

// `p` unchanged when it lies inside the display triangle; otherwise the point where the
// straight line from the display white through `p` leaves the triangle.
Chromaticity clip_to_gamut(const DisplayGamut& gamut, Chromaticity p);

}  // namespace vornade
