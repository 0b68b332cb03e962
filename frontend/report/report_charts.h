#pragma once
// The report's three charts, as inline SVG.
#include <string>

#include "run/calibration_run.h"

namespace calibrate {

// CIE 1931 xy: the spectral locus, the target gamut (as asked and as the library targets it
// after pulling it into the panel's gamut), the panel's native gamut and white, and the
// evaluation colours: targets, uncalibrated and after the last pass.
std::string chromaticity_chart(const RunRecord& record);

// ΔE*ab of every evaluation colour after the last pass, with its tolerance.
std::string delta_e_chart(const RunRecord& record);

// Luminance of the grey ramp (evaluation colours 61 to 69) against the target tone curve.
std::string grey_ramp_chart(const RunRecord& record);

}  // namespace calibrate
