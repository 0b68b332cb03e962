#pragma once
// The targets a run can ask for: a standard colour space by name, or custom primaries and white.
// A standard space is written to the driver as a custom target (codes 20 to 23) carrying that
// space's primaries and white, so that the library computes its targets at the luminance asked
// for (the data folder's standard tables are all at 600 cd/m2).
#include <string>
#include <vector>

#include "lutcore/colour.h"

namespace calibrate {

struct TargetSpace {
  std::string name;  // as the command line and the summary line write it; "custom" for custom
  std::string title; // for people: "sRGB", "DCI-P3 (D65 white)", ...
  lutcore::Chromaticity red, green, blue, white;
  double gamma = 2.2;  // the space's own tone-curve exponent
  int space_code = 20; // colour-space code written to "TargetInfomation.txt"
};

// The standard spaces known by name, in the order --help lists them.
const std::vector<TargetSpace>& named_target_spaces();

// The named space, or null when there is none of that name.
const TargetSpace* find_target_space(const std::string& name);

// A custom target of the given chromaticities (colour-space code 20).
TargetSpace custom_target_space(const lutcore::Chromaticity& red, const lutcore::Chromaticity& green,
                                const lutcore::Chromaticity& blue, const lutcore::Chromaticity& white);

}  // namespace calibrate
