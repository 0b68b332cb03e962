#pragma once
// The CIEDE2000 colour difference (CIE 142-2001), with the parametric factors kL = kC = kH = 1.
#include "sim/colour.h"

namespace calibrate {

double ciede2000(const sim::Lab& reference, const sim::Lab& sample);

}  // namespace calibrate
