#pragma once
// The physical panel behind the display's LUTs: per-channel drive in 0..1 (LUT output code /
// 4095) to the colour it emits, CIE XYZ in cd/m2.
//
//   drive v  -> crosstalk: v'_c = v_c + sum_k crosstalk[c][k] * (v_k - v_c), limited to 0..1
//            -> tone response per channel (gain-offset-gamma, 0 at 0 and 1 at 1)
//            -> XYZ = black + sum_c tone_c * primary_c
//
// The crosstalk acts on the drive, before the non-linear tone response, as the electrical
// coupling between neighbouring sub-pixels of an LCD does; the channels are therefore not
// additive (red at half drive emits more with green at full drive than alone).
#include <cstdint>

#include "lutcore/colour.h"

namespace sim {

// t(v) = (((v + offset) / (1 + offset))^gamma - t0) / (1 - t0), t0 = (offset / (1 + offset))^gamma.
struct ToneResponse {
  double gamma = 2.2;
  double offset = 0.0;
};

struct PanelParams {
  lutcore::Xyz primary[3];             // emission of each channel alone at full drive, black excluded
  lutcore::Xyz black;                  // emission with every channel at 0
  ToneResponse tone[3];
  double crosstalk[3][3] = {};  // [c][k]: share of channel k's drive pulling channel c; diagonal 0
};

// The nominal panel: what every unit of the panel type is built to be.
PanelParams nominal_panel();

// Simulated unit `unit`: the nominal panel with small deviations drawn from a seed derived
// from the unit number (primaries, channel gains, tone responses, black level, crosstalk).
// Unit 0 is the nominal panel itself.
PanelParams unit_panel(uint32_t unit);

double tone_response(const ToneResponse& tone, double drive);

// The colour emitted for drives `drive` (each limited to 0..1 first).
lutcore::Xyz panel_emission(const PanelParams& panel, const double drive[3]);

}  // namespace sim
