/*
 * Does component-wise arithmetic on XYZ values, converts between XYZ and chromaticity, and applies
 * a 3x3 matrix to a triple through Multiply3.
 */
#include "lutcore/colour.h"

namespace lutcore {

Xyz operator+(const Xyz& a, const Xyz& b) { return {a.X + b.X, a.Y + b.Y, a.Z + b.Z}; }
Xyz operator-(const Xyz& a, const Xyz& b) { return {a.X - b.X, a.Y - b.Y, a.Z - b.Z}; }
Xyz operator*(double k, const Xyz& a) { return {k * a.X, k * a.Y, k * a.Z}; }

Xyz xyz_from_chromaticity(const Chromaticity& c, double Y) {
  // Scales the chromaticity so that the middle component is exactly Y; c.y is the divisor and must
  // not be zero.
  return {c.x * Y / c.y, Y, (1.0 - c.x - c.y) * Y / c.y};
}

Chromaticity chromaticity_of(const Xyz& xyz) {
  const double sum = xyz.X + xyz.Y + xyz.Z;
  if (sum == 0.0) return {};
  return {xyz.X / sum, xyz.Y / sum};
}

Xyz multiply(const Mat3& m, const double v[3]) {
  double out[3];
  Multiply3(m.m, v, out);
  return {out[0], out[1], out[2]};
}

}  // namespace lutcore
