#pragma once
// White-point search: the white-balance gains that bring the display's white (as the Base3D
// table models it) to a requested white chromaticity.

namespace vornade {

struct Gains {
  double r, g, b;
};

// Gains in 0..1 whose largest is 1, for the white (x, y) given as 12-bit values (times 4096).
// Without any usable Base3D shell entry the gains are (1, 1, 1).
Gains FindWhiteGains(int white_x, int white_y);

}  // namespace vornade
