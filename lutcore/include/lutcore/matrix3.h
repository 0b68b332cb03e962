#pragma once
// The 3x3 inverse the calculation chain solves its small linear systems with: the generator's
// local colour model, the primaries of a colour space, the virtual panel's model.
namespace lutcore {

struct Mat3 {
  double m[3][3] = {};
};

// m00 m11 m22 + m01 m12 m20 + m02 m10 m21 - m02 m11 m20 - m01 m10 m22 - m00 m12 m21.
double Determinant3(const double m[3][3]);

// Inverse of m by its adjugate over the determinant. Returns 1, or -1 (inverse untouched) when
// the determinant is exactly 0.
int InvertMatrix3(const double m[3][3], double inverse[3][3]);

// The same inverse of a Mat3: false (and `*inverse` untouched) when the determinant is 0.
bool invert(const Mat3& m, Mat3* inverse);

// out := m v.
void Multiply3(const double m[3][3], const double v[3], double out[3]);

}  // namespace lutcore
