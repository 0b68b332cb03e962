#pragma once
// The colour vocabulary is lutcore's (lutcore/colour.h, cielab.h, colour_spaces.h). These
// names remain only for the calibrate tool, which still includes this header; they go when the
// front end moves out of tools/calibrate.
#include "lutcore/cielab.h"
#include "lutcore/colour_spaces.h"

namespace sim {

using lutcore::Chromaticity;
using lutcore::Lab;
using lutcore::Mat3;
using lutcore::Xyz;

using lutcore::chromaticity_of;
using lutcore::delta_e_ab;
using lutcore::invert;
using lutcore::lab_from_xyz;
using lutcore::multiply;
using lutcore::primaries_matrix;
using lutcore::xyz_from_chromaticity;

}  // namespace sim
