#pragma once
// Target colours of a standard space: node (r, g, b) of the 17-grid shows signal level/16 per
// channel, decoded with the space's tone curve and mixed from its primaries.
#include <vector>

#include "lutcore/colour.h"
#include "lutcore/colour_spaces.h"

namespace datagen {

// All 4913 targets in 17-grid order.
std::vector<lutcore::Xyz> target_table(const lutcore::StandardSpace& space);

// The space's white at its reference luminance (node (16, 16, 16)).
lutcore::Xyz space_white(const lutcore::StandardSpace& space);

}  // namespace datagen
