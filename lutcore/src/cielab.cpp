/*
 * Converts XYZ to CIELAB relative to a white and measures colour difference as the straight-line
 * distance between two Lab values. The Xyz overloads go through the array form xyz_to_lab, so
 * there is one place where the formula lives.
 */
#include "lutcore/cielab.h"

#include <cmath>

namespace lutcore {
namespace {

constexpr double kCubeRootFrom = 0.00885645168;  // (6/29)^3
constexpr double kLinearSlope = 903.2962962963;  // (29/3)^3
constexpr double kOneThird = 0.3333333333333333;

}  // namespace

// The branches meet at the threshold: there the linear one gives (8 + 16) / 116 = 6/29, the cube
// root of (6/29)^3. Negative t also takes the linear branch, so pow never gets a negative base.
double lab_f(double t) {
  if (t >= kCubeRootFrom) return std::pow(t, kOneThird);
  return (kLinearSlope * t + 16.0) / 116.0;
}

Lab xyz_to_lab(const double xyz[3], const double white[3], double l_offset) {
  const double fx = lab_f(xyz[0] / white[0]);
  const double fy = lab_f(xyz[1] / white[1]);
  const double fz = lab_f(xyz[2] / white[2]);
  return {116.0 * fy - l_offset, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

Lab lab_from_xyz(const Xyz& xyz, const Xyz& white) {
  const double v[3] = {xyz.X, xyz.Y, xyz.Z}, w[3] = {white.X, white.Y, white.Z};
  return xyz_to_lab(v, w);
}

double delta_e_ab(const Lab& p, const Lab& q) {
  const double dL = p.L - q.L, da = p.a - q.a, db = p.b - q.b;
  return std::sqrt(dL * dL + da * da + db * db);
}

double delta_e_ab(const Xyz& p, const Xyz& q, const Xyz& white) {
  return delta_e_ab(lab_from_xyz(p, white), lab_from_xyz(q, white));
}

}  // namespace lutcore
