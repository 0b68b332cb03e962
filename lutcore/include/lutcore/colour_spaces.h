#pragma once
// Colour spaces: the matrix of a set of primaries and white, and the catalogue of the standard
// spaces the data folder is made for, numbered as the colour-space code's units digit.
#include <string>
#include <vector>

#include "lutcore/colour.h"

namespace lutcore {

// Matrix whose columns are the XYZ of the red, green and blue primaries at full drive, chosen
// so that the three together give `white`. False when the primaries are collinear.
bool primaries_matrix(const Chromaticity& red, const Chromaticity& green, const Chromaticity& blue,
                      const Xyz& white, Mat3* out);

struct StandardSpace {
  int number;            // 1..7
  std::string name;      // for people: "BT.2020", "sRGB", ...
  std::string file_tag;  // part of the data file names: "BT2020", "sRGB", ...
  Chromaticity red, green, blue, white;
  double gamma;            // tone curve: signal s shows as s^gamma of the white's luminance
  double white_luminance;  // cd/m2
};

// Spaces 1 to 7 in order. Space 8, the reference-conversion set, has no targets of its own.
const std::vector<StandardSpace>& standard_spaces();

}  // namespace lutcore
