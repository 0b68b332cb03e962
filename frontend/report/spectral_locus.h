#pragma once
// The spectral locus of the CIE 1931 chromaticity diagram, from an analytic approximation of
// the 1931 standard observer's colour-matching functions: each function is a sum of a few
// Gaussians whose width differs on the two sides of their peak (a published fit). Between 420
// and 650 nm the locus it gives is within 0.015 of the tabulated one, plenty for a diagram.
#include <vector>

#include "lutcore/colour.h"

namespace calibrate {

// x̄, ȳ, z̄ at wavelength `nm`.
lutcore::Xyz colour_matching(double nm);

// Chromaticity of monochromatic light of wavelength `nm`.
lutcore::Chromaticity spectral_chromaticity(double nm);

// The locus from 420 to 650 nm in steps of `step_nm` (the fit's range; beyond it the real locus
// moves by about 0.01 only); the diagram closes it with the purple line.
std::vector<lutcore::Chromaticity> spectral_locus(double step_nm = 1.0);

}  // namespace calibrate
