/*
 * Does the colour arithmetic of the simulation: chromaticities to XYZ and back, 3x3 matrices, and
 * CIELAB differences. An RGB-to-XYZ matrix is built by turning each primary into a column of unit
 * luminance, inverting that matrix, and scaling the columns so that they add up to the white.
 * Colour differences go from XYZ through Lab against one shared white. The functions keep no
 * state, and failure is reported only by the two matrix functions that return bool.
 */
#include "sim/colour.h"

#include <cmath>

namespace sim {
namespace {

// Near black the cube root is replaced by a straight line, which avoids its endless slope at zero.
// The two pieces meet at the threshold, where both give about 0.2069 (24/116).
double lab_f(double t) {
  return t >= 0.00885645168 ? std::cbrt(t) : (903.2962962963 * t + 16.0) / 116.0;
}

}  // namespace

Xyz operator+(const Xyz& a, const Xyz& b) { return {a.X + b.X, a.Y + b.Y, a.Z + b.Z}; }
Xyz operator-(const Xyz& a, const Xyz& b) { return {a.X - b.X, a.Y - b.Y, a.Z - b.Z}; }
Xyz operator*(double k, const Xyz& a) { return {k * a.X, k * a.Y, k * a.Z}; }

// c.y must not be zero, as it divides both X and Z.
Xyz xyz_from_chromaticity(const Chromaticity& c, double Y) {
  return {c.x * Y / c.y, Y, (1.0 - c.x - c.y) * Y / c.y};
}

Chromaticity chromaticity_of(const Xyz& xyz) {
  const double sum = xyz.X + xyz.Y + xyz.Z;
  // Black has no chromaticity; the default value is returned instead of dividing zero by zero.
  if (sum == 0.0) return {};
  return {xyz.X / sum, xyz.Y / sum};
}

Xyz multiply(const Mat3& m, const double v[3]) {
  double out[3];
  for (int r = 0; r < 3; ++r) out[r] = m.m[r][0] * v[0] + m.m[r][1] * v[1] + m.m[r][2] * v[2];
  return {out[0], out[1], out[2]};
}

// Cofactors over the determinant, stored transposed: c00, c01 and c02 belong to the first row of m
// but fill the first column of the result. The output is written only at the end, so it may be the
// same object as m, and it is untouched when false is returned.
bool invert(const Mat3& m, Mat3* inverse) {
  const auto& a = m.m;
  const double c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
  const double c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
  const double c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
  const double det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
  if (det == 0.0) return false;
  Mat3 inv;
  inv.m[0][0] = c00 / det;
  inv.m[1][0] = c01 / det;
  inv.m[2][0] = c02 / det;
  inv.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) / det;
  inv.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) / det;
  inv.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) / det;
  inv.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) / det;
  inv.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) / det;
  inv.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) / det;
  *inverse = inv;
  return true;
}

bool primaries_matrix(const Chromaticity& red, const Chromaticity& green,
                      const Chromaticity& blue, const Xyz& white, Mat3* out) {
  const Chromaticity prims[3] = {red, green, blue};
  Mat3 m;
  for (int c = 0; c < 3; ++c) {
    const Xyz unit = xyz_from_chromaticity(prims[c], 1.0);
    m.m[0][c] = unit.X;
    m.m[1][c] = unit.Y;
    m.m[2][c] = unit.Z;
  }
  Mat3 inv;
  // Primaries on one line, or two equal ones, span no colour volume and give no inverse.
  if (!invert(m, &inv)) return false;
  const double w[3] = {white.X, white.Y, white.Z};
  // Solves for how much of each unit-luminance primary makes up the white; after scaling, the
  // drive (1, 1, 1) gives exactly that white, up to rounding.
  const Xyz s = multiply(inv, w);
  const double scale[3] = {s.X, s.Y, s.Z};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) m.m[r][c] *= scale[c];
  }
  *out = m;
  return true;
}

// Each component of white is a divisor and must not be zero. A colour equal to white gives f = 1
// three times, hence L = 116 - 16 = 100 and a = b = 0.
Lab lab_from_xyz(const Xyz& xyz, const Xyz& white) {
  const double fx = lab_f(xyz.X / white.X);
  const double fy = lab_f(xyz.Y / white.Y);
  const double fz = lab_f(xyz.Z / white.Z);
  return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double delta_e_ab(const Lab& a, const Lab& b) {
  const double dL = a.L - b.L, da = a.a - b.a, db = a.b - b.b;
  return std::sqrt(dL * dL + da * da + db * db);
}

double delta_e_ab(const Xyz& a, const Xyz& b, const Xyz& white) {
  return delta_e_ab(lab_from_xyz(a, white), lab_from_xyz(b, white));
}

}  // namespace sim
