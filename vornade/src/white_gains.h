#pragma once
// White-point search: the white-balance gains that bring the display's white (as the Base3D
// table models it) to a requested white chromaticity.

#include "base3d.h"

namespace vornade {

struct Gains {
  double r, g, b;
};

// Gains in 0..1 whose largest is 1 that bring the white of `base3d` to the white (x, y)
// given as 12-bit values (times 4096). Without any usable shell entry the gains are (1, 1, 1).
Gains FindWhiteGains(const Base3DTable& base3d, int white_x, int white_y);

}  // namespace vornade
