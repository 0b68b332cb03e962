#include "lutcore/colour_spaces.h"

namespace lutcore {
namespace {

// Chromaticities as the standards write them.
constexpr Chromaticity kD65{0.3127, 0.3290};
constexpr Chromaticity kDciWhite{0.314, 0.351};

constexpr Chromaticity kBt2020Red{0.708, 0.292};
constexpr Chromaticity kBt2020Green{0.170, 0.797};
constexpr Chromaticity kBt2020Blue{0.131, 0.046};

constexpr Chromaticity kP3Red{0.680, 0.320};
constexpr Chromaticity kP3Green{0.265, 0.690};
constexpr Chromaticity kP3Blue{0.150, 0.060};

constexpr Chromaticity kBt709Red{0.640, 0.330};
constexpr Chromaticity kBt709Green{0.300, 0.600};
constexpr Chromaticity kBt709Blue{0.150, 0.060};

constexpr Chromaticity kAdobeGreen{0.210, 0.710};  // red and blue as BT.709

// Every space shares one reference white luminance, so that the display's LUTs can be
// switched without a jump in brightness and so that the sRGB targets scaled by luminance/600
// (codes 17, 21 and 23) meet the luminance asked for.
constexpr double kReferenceWhite = 600.0;  // cd/m2

// Signals are taken as pure power-law encoded; 2.2 is the curve with which derived LUTs decode
// and re-encode signals, so a derived LUT agrees with the LUT of its space.
constexpr double kGamma22 = 2.2;
constexpr double kAdobeGamma = 563.0 / 256.0;  // 2.19921875, as the Adobe RGB standard writes it
constexpr double kGamma24 = 2.4;

}  // namespace

bool primaries_matrix(const Chromaticity& red, const Chromaticity& green, const Chromaticity& blue,
                      const Xyz& white, Mat3* out) {
  const Chromaticity prims[3] = {red, green, blue};
  Mat3 m;
  for (int c = 0; c < 3; ++c) {
    const Xyz unit = xyz_from_chromaticity(prims[c], 1.0);
    m.m[0][c] = unit.X;
    m.m[1][c] = unit.Y;
    m.m[2][c] = unit.Z;
  }
  Mat3 inv;
  if (!invert(m, &inv)) return false;
  const double w[3] = {white.X, white.Y, white.Z};
  const Xyz s = multiply(inv, w);
  const double scale[3] = {s.X, s.Y, s.Z};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) m.m[r][c] *= scale[c];
  }
  *out = m;
  return true;
}

const std::vector<StandardSpace>& standard_spaces() {
  static const std::vector<StandardSpace> spaces = {
      {1, "BT.2020", "BT2020", kBt2020Red, kBt2020Green, kBt2020Blue, kD65, kGamma22, kReferenceWhite},
      {2, "DCI-P3 D65", "DCIP3_D65", kP3Red, kP3Green, kP3Blue, kD65, kGamma22, kReferenceWhite},
      {3, "DCI-P3 DCI white", "DCIP3_DCI", kP3Red, kP3Green, kP3Blue, kDciWhite, kGamma22, kReferenceWhite},
      {4, "sRGB", "sRGB", kBt709Red, kBt709Green, kBt709Blue, kD65, kGamma22, kReferenceWhite},
      {5, "Adobe RGB", "AdobeRGB", kBt709Red, kAdobeGreen, kBt709Blue, kD65, kAdobeGamma, kReferenceWhite},
      {6, "BT.709 gamma 2.4", "BT709_G24", kBt709Red, kBt709Green, kBt709Blue, kD65, kGamma24, kReferenceWhite},
      {7, "BT.2020 at 600 cd/m2", "BT2020_600", kBt2020Red, kBt2020Green, kBt2020Blue, kD65, kGamma22, 600.0},
  };
  return spaces;
}

}  // namespace lutcore
