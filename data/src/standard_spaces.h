#pragma once
// The standard colour spaces are lutcore's (lutcore/colour_spaces.h). These names remain only
// for the calibrate tool, which still reaches the catalogue here; they go when the front end
// moves out of tools/calibrate.
#include "lutcore/colour_spaces.h"

namespace datagen {

using lutcore::StandardSpace;
using lutcore::standard_spaces;

}  // namespace datagen
