#pragma once
// The CIEDE2000 colour difference, with the parametric factors kL = kC = kH = 1.
#include "lutcore/colour.h"

namespace lutcore {

double ciede2000(const Lab& reference, const Lab& sample);

}  // namespace lutcore
