#pragma once
// Bringing the reference model Base3D to the display being calibrated: optional
// re-sampling at white-balanced codes (colour temperature change), matching to the wanted
// white luminance, and scaling to the luminance actually measured.
#include <cstdint>

namespace quadrell {

// True when the colour temperature change runs: the three gains differ and mode is not 7.
bool white_gains_apply(int mode, const double KWP[3]);

// Luminance matching, with the colour temperature change where it applies; in place on the
// 4913 nodes of base3d. Returns 0, kWhiteGainError for a gain outside 0..1, or
// kNonPositiveWhite when a white used as divisor is not positive.
int match_luminance(double (*base3d)[3], int mode, const double KWP[3], uint16_t SetCd);

// Scales base3d so that its white has the luminance `measured_white_y`, and copies it into
// RefBase3D. Returns 0 or kNonPositiveWhite.
int scale_to_measured_white(double (*base3d)[3], double measured_white_y);

// Retry run: scales base3d once more to `measured_white_y` before the native model is
// rebuilt; RefBase3D keeps the first scaling. Returns 0 or kNonPositiveWhite.
int rescale_for_native_model(double (*base3d)[3], double measured_white_y);

}  // namespace quadrell
