/*
 * Computes determinants, inverses and matrix-vector products for 3x3 matrices indexed
 * [row][column]. The inverse divides the transposed cofactors by the determinant.
 */
#include "lutcore/matrix3.h"

namespace lutcore {

double Determinant3(const double m[3][3]) {
  return m[0][0] * m[1][1] * m[2][2] + m[0][1] * m[1][2] * m[2][0] +
         m[0][2] * m[1][0] * m[2][1] - m[0][2] * m[1][1] * m[2][0] -
         m[0][1] * m[1][0] * m[2][2] - m[0][0] * m[1][2] * m[2][1];
}

// Returns 1, or -1 for a singular matrix with `inverse` left unwritten. The two arrays must not
// overlap, as later entries still read m.
int InvertMatrix3(const double m[3][3], double inverse[3][3]) {
  const double det = Determinant3(m);
  if (det == 0.0) return -1;
  inverse[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
  inverse[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
  inverse[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
  inverse[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
  inverse[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
  inverse[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
  inverse[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
  inverse[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
  inverse[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
  return 1;
}

bool invert(const Mat3& m, Mat3* inverse) {
  // Working in a local leaves the caller's matrix unchanged on failure and lets `inverse` point to
  // m itself.
  Mat3 inv;
  if (InvertMatrix3(m.m, inv.m) < 0) return false;
  *inverse = inv;
  return true;
}

// `out` must not be `v`: every row reads all three inputs.
void Multiply3(const double m[3][3], const double v[3], double out[3]) {
  for (int r = 0; r < 3; ++r) out[r] = m[r][0] * v[0] + m[r][1] * v[1] + m[r][2] * v[2];
}

}  // namespace lutcore
