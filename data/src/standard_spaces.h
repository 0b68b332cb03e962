#pragma once
// The standard colour spaces of the data folder, numbered as the colour-space code's units
// digit: primaries, white, tone curve and the luminance of the reference white.
#include <string>
#include <vector>

#include "sim/colour.h"

namespace datagen {

struct StandardSpace {
  int number;            // 1..7
  std::string name;      // for people: "BT.2020", "sRGB", ...
  std::string file_tag;  // part of the data file names: "BT2020", "sRGB", ...
  sim::Chromaticity red, green, blue, white;
  double gamma;            // signal s shows as s^gamma of the white's luminance
  double white_luminance;  // cd/m2
};

// Spaces 1 to 7 in order. Space 8, the reference-conversion set, has no targets of its own.
const std::vector<StandardSpace>& standard_spaces();

}  // namespace datagen
