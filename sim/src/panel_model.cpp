#include "sim/panel_model.h"

#include <algorithm>
#include <cmath>

#include "lutcore/colour_spaces.h"
#include "sim/prng.h"

namespace sim {

using lutcore::Chromaticity;
using lutcore::Mat3;
using lutcore::Xyz;

namespace {

// Nominal panel: a wide-gamut (quantum-dot backlight) high-brightness VA LCD signage panel.
// Its primaries lie near but not on DCI-P3 (green a little deeper, red a little more orange),
// its native white is the bluish white of an LED backlight, and its three channels have
// slightly different native tone responses with a soft start near black.
constexpr Chromaticity kRed{0.6880, 0.3050};
constexpr Chromaticity kGreen{0.2480, 0.6990};
constexpr Chromaticity kBlue{0.1450, 0.0480};
constexpr Chromaticity kNativeWhite{0.2990, 0.3150};  // about 7600 K
constexpr double kWhiteLuminance = 760.0;             // cd/m2, every channel at full drive
constexpr Chromaticity kBlackChromaticity{0.2500, 0.2300};
constexpr double kBlackLuminance = 0.45;  // cd/m2: about 1700:1, a VA panel's contrast
constexpr ToneResponse kTone[3] = {{2.30, 0.020}, {2.18, 0.030}, {2.08, 0.045}};
constexpr double kCrosstalk[3][3] = {
    {0.0, 0.015, 0.004},  // red pulled by green and blue
    {0.010, 0.0, 0.012},  // green pulled by red and blue
    {0.004, 0.015, 0.0},  // blue pulled by red and green
};

// Unit-to-unit spread (one standard deviation), of the order of a production line's.
constexpr double kSpreadChromaticity = 0.0010;  // x and y of each primary
constexpr double kSpreadChannelGain = 0.010;    // relative luminance of each primary
constexpr double kSpreadGamma = 0.03;
constexpr double kSpreadOffset = 0.15;  // relative
constexpr double kSpreadBlack = 0.10;   // relative luminance of black
constexpr double kSpreadBlackChromaticity = 0.005;
constexpr double kSpreadCrosstalk = 0.20;  // relative
constexpr uint64_t kUnitSeed = 0x5EED0F0A11;

}  // namespace

PanelParams nominal_panel() {
  PanelParams panel;
  panel.black = xyz_from_chromaticity(kBlackChromaticity, kBlackLuminance);
  Mat3 m;
  // The three primaries together with black give the native white; the chromaticities are
  // not collinear, so the matrix exists.
  primaries_matrix(kRed, kGreen, kBlue,
                   xyz_from_chromaticity(kNativeWhite, kWhiteLuminance) - panel.black, &m);
  for (int c = 0; c < 3; ++c) panel.primary[c] = {m.m[0][c], m.m[1][c], m.m[2][c]};
  for (int c = 0; c < 3; ++c) {
    panel.tone[c] = kTone[c];
    for (int k = 0; k < 3; ++k) panel.crosstalk[c][k] = kCrosstalk[c][k];
  }
  return panel;
}

PanelParams unit_panel(uint32_t unit) {
  PanelParams panel = nominal_panel();
  if (unit == 0) return panel;
  Prng prng = make_prng(kUnitSeed, unit);
  for (Xyz& primary : panel.primary) {
    Chromaticity c = chromaticity_of(primary);
    c.x += kSpreadChromaticity * next_normal(prng);
    c.y += kSpreadChromaticity * next_normal(prng);
    primary = xyz_from_chromaticity(c, primary.Y * (1.0 + kSpreadChannelGain * next_normal(prng)));
  }
  for (ToneResponse& tone : panel.tone) {
    tone.gamma += kSpreadGamma * next_normal(prng);
    tone.offset *= 1.0 + kSpreadOffset * next_normal(prng);
  }
  Chromaticity black = chromaticity_of(panel.black);
  black.x += kSpreadBlackChromaticity * next_normal(prng);
  black.y += kSpreadBlackChromaticity * next_normal(prng);
  panel.black = xyz_from_chromaticity(black, panel.black.Y * (1.0 + kSpreadBlack * next_normal(prng)));
  for (auto& row : panel.crosstalk) {
    for (double& share : row) share = std::max(0.0, share * (1.0 + kSpreadCrosstalk * next_normal(prng)));
  }
  return panel;
}

double tone_response(const ToneResponse& tone, double drive) {
  const double o = tone.offset;
  const double t0 = std::pow(o / (1.0 + o), tone.gamma);
  return (std::pow((drive + o) / (1.0 + o), tone.gamma) - t0) / (1.0 - t0);
}

Xyz panel_emission(const PanelParams& panel, const double drive[3]) {
  double v[3];
  for (int c = 0; c < 3; ++c) v[c] = std::clamp(drive[c], 0.0, 1.0);
  Xyz out = panel.black;
  for (int c = 0; c < 3; ++c) {
    double coupled = v[c];
    for (int k = 0; k < 3; ++k) coupled += panel.crosstalk[c][k] * (v[k] - v[c]);
    out = out + tone_response(panel.tone[c], std::clamp(coupled, 0.0, 1.0)) * panel.primary[c];
  }
  return out;
}

}  // namespace sim
