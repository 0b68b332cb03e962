#pragma once
// The HDR transfer curve of the cube conversion: identity for SDR; for HLG (ITU-R BT.2100)
// and PQ (SMPTE ST 2084) signals it gives display light limited at a clip or target
// luminance, optionally with a softened knee, re-encoded with a 2.2 gamma.
#include <string>
#include <vector>

#include "mirrowax/mirrowax.h"

namespace mirrowax {

inline constexpr int kSignalPoints = 1024;  // signal grid s_j = j / 1023

namespace hlg {
inline constexpr double kA = 0.17883277;
inline constexpr double kB = 0.28466892;          // 1 - 4a
inline constexpr double kFourA = 0.71533108;      // 4a
inline constexpr double kBreak = 1.0 / 12.0;      // scene light where the square root ends
inline constexpr double kReferencePeak = 1000.0;  // cd/m2 that relative light 1 stands for
double c();                                       // 0.5 - a ln(4a), about 0.559910729529562
}  // namespace hlg

namespace pq {
inline constexpr double kM1 = 0.1593017578125;  // 2610 / 16384
inline constexpr double kM2 = 78.84375;         // 2523 / 4096 * 128
inline constexpr double kC1 = 0.8359375;        // 3424 / 4096
inline constexpr double kC2 = 18.8515625;       // 2413 / 4096 * 32
inline constexpr double kC3 = 18.6875;          // 2392 / 4096 * 32
inline constexpr double kInvM1 = 6.277394636015326;
inline constexpr double kInvM2 = 0.012683313515655966;
inline constexpr double kReference = 10000.0;  // cd/m2 at signal 1
}  // namespace pq

// HLG signal of relative scene light e (0..1 and a little beyond).
double hlg_oetf(double e);
// PQ signal of luminance y relative to 10000 cd/m2, and its inverse.
double pq_encode(double y);
double pq_decode(double signal);

// The signal grid: kSignalPoints values j / 1023.
std::vector<double> signal_grid();

// Fills 4096 points x_i = i / 4095 and y_i = x_i^(numerator / denominator).
void PowerCurve(double numerator, double denominator, std::vector<double>& x,
                std::vector<double>& y);

// Softens the corner of `curve` (sampled on `grid`) at `knee`: over the grid points within
// 10 % of the knee, blends the curve with its chord, fully at the knee and not at all at the
// ends; then limits every value to 0..1. Leaves the curve untouched when the window does not
// fit inside 0..1. `out` may be `curve` itself.
void SmoothKnee(double knee, const std::vector<double>& grid, const std::vector<double>& curve,
                std::vector<double>& out);

// The transfer curve for `settings`: kSignalPoints rows of three equal values. 0 on success;
// -2 an unknown hdrType, -3 / -4 a negative or non-finite target / clip luminance for HLG or
// PQ, -5 an HLG gamma that is not above 0; -1 an unexpected failure.
int Gen_HDR_HLG_PQ(const HdrCurveSettings& settings, Rows& curve, std::string& message);

}  // namespace mirrowax
