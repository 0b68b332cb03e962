#pragma once
// Target colours of a standard space: node (r, g, b) of the 17-grid shows signal level/16 per
// channel, decoded with the space's tone curve and mixed from its primaries.
#include <vector>

#include "sim/colour.h"
#include "standard_spaces.h"

namespace datagen {

// All 4913 targets in 17-grid order.
std::vector<sim::Xyz> target_table(const StandardSpace& space);

// The space's white at its reference luminance (node (16, 16, 16)).
sim::Xyz space_white(const StandardSpace& space);

}  // namespace datagen
