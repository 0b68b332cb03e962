#pragma once
// The 3x3 inverse the calculation chain solves its small linear systems with: the generator's
// local colour model and the primaries of a custom colour space.
namespace lutcore {

// m00 m11 m22 + m01 m12 m20 + m02 m10 m21 - m02 m11 m20 - m01 m10 m22 - m00 m12 m21.
double Determinant3(const double m[3][3]);

// Inverse of m by its adjugate over the determinant. Returns 1, or -1 (inverse untouched) when
// the determinant is exactly 0.
int InvertMatrix3(const double m[3][3], double inverse[3][3]);

// out := m v.
void Multiply3(const double m[3][3], const double v[3], double out[3]);

}  // namespace lutcore
