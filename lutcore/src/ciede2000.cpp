#include "lutcore/ciede2000.h"

#include <cmath>

namespace lutcore {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;
constexpr double k25Pow7 = 6103515625.0;  // 25^7

double pow7(double v) {
  const double v2 = v * v;
  return v2 * v2 * v2 * v;
}

// Hue angle in degrees, 0..360; 0 for a neutral colour.
double hue_degrees(double b, double a) {
  if (a == 0.0 && b == 0.0) return 0.0;
  const double h = std::atan2(b, a) / kDegree;
  return h < 0.0 ? h + 360.0 : h;
}

}  // namespace

double ciede2000(const Lab& reference, const Lab& sample) {
  // Chroma-dependent stretch of a* that makes near-neutral hues behave.
  const double c1 = std::hypot(reference.a, reference.b);
  const double c2 = std::hypot(sample.a, sample.b);
  const double c_mean7 = pow7((c1 + c2) / 2.0);
  const double g = 0.5 * (1.0 - std::sqrt(c_mean7 / (c_mean7 + k25Pow7)));
  const double a1 = (1.0 + g) * reference.a, a2 = (1.0 + g) * sample.a;
  const double cp1 = std::hypot(a1, reference.b), cp2 = std::hypot(a2, sample.b);
  const double hp1 = hue_degrees(reference.b, a1), hp2 = hue_degrees(sample.b, a2);

  // Differences in lightness, chroma and hue.
  const double dL = sample.L - reference.L;
  const double dC = cp2 - cp1;
  double dh = 0.0;
  if (cp1 * cp2 != 0.0) {
    dh = hp2 - hp1;
    if (dh > 180.0) dh -= 360.0;
    if (dh < -180.0) dh += 360.0;
  }
  const double dH = 2.0 * std::sqrt(cp1 * cp2) * std::sin(dh * kDegree / 2.0);

  // Means; the mean hue goes the short way round the circle.
  const double L_mean = (reference.L + sample.L) / 2.0;
  const double C_mean = (cp1 + cp2) / 2.0;
  double h_mean = hp1 + hp2;
  if (cp1 * cp2 != 0.0) {
    if (std::fabs(hp1 - hp2) <= 180.0) {
      h_mean /= 2.0;
    } else {
      h_mean = h_mean < 360.0 ? (h_mean + 360.0) / 2.0 : (h_mean - 360.0) / 2.0;
    }
  }

  // Weights.
  const double t = 1.0 - 0.17 * std::cos((h_mean - 30.0) * kDegree) +
                   0.24 * std::cos(2.0 * h_mean * kDegree) +
                   0.32 * std::cos((3.0 * h_mean + 6.0) * kDegree) -
                   0.20 * std::cos((4.0 * h_mean - 63.0) * kDegree);
  const double l50 = (L_mean - 50.0) * (L_mean - 50.0);
  const double sL = 1.0 + 0.015 * l50 / std::sqrt(20.0 + l50);
  const double sC = 1.0 + 0.045 * C_mean;
  const double sH = 1.0 + 0.015 * C_mean * t;
  const double C_mean7 = pow7(C_mean);
  const double rC = 2.0 * std::sqrt(C_mean7 / (C_mean7 + k25Pow7));
  const double d_theta = 30.0 * std::exp(-std::pow((h_mean - 275.0) / 25.0, 2.0));
  const double rT = -std::sin(2.0 * d_theta * kDegree) * rC;

  const double l = dL / sL, c = dC / sC, h = dH / sH;
  return std::sqrt(l * l + c * c + h * h + rT * c * h);
}

}  // namespace lutcore
