#pragma once
// Bringing the reference model Base3D to the display being calibrated: optional
// re-sampling at white-balanced codes (colour temperature change), matching to the wanted
// white luminance, and scaling to the luminance actually measured.
#include <cstdint>

#include "log.h"
#include "tables.h"

namespace quadrell {

// True when the colour temperature change runs: the three gains differ and mode is not 7.
bool white_gains_apply(int mode, const double KWP[3]);

// Luminance matching, with the colour temperature change where it applies; in place on the
// 4913 nodes of base3d (`resampled` is the change's working table). Returns 0,
// kWhiteGainError for a gain outside 0..1, or kNonPositiveWhite when a white used as divisor
// is not positive.
int match_luminance(const Log& log, Rows base3d, int mode, const double KWP[3], uint16_t SetCd,
                    Rows resampled);

// Scales base3d so that its white has the luminance `measured_white_y`. Returns 0 or
// kNonPositiveWhite.
int scale_to_measured_white(const Log& log, Rows base3d, double measured_white_y);

// Retry run: scales base3d once more to `measured_white_y` before the native model is
// rebuilt. Returns 0 or kNonPositiveWhite.
int rescale_for_native_model(const Log& log, Rows base3d, double measured_white_y);

}  // namespace quadrell
