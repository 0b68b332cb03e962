/*
 * Finds the best point of a box by going through the 27 ways to leave each of three components
 * free or hold it at its lower or upper bound. The free components come from the normal equations,
 * solved by solve_small, and a solution outside the box is dropped. The remaining candidates
 * compete on squared_residual over all three rows.
 */
#include "bounded_least_squares.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace white_balance {
namespace {

enum Bound { kFree = 0, kLow = 1, kHigh = 2 };

// Solves the n x n system m y = b (n <= 3) by elimination with partial pivoting; false when
// a pivot is negligible against the matrix's scale.
bool solve_small(int n, double m[3][3], double b[3], double y[3]) {
  double scale = 0.0;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) scale = std::max(scale, std::fabs(m[i][j]));
  }
  if (scale == 0.0) return false;
  for (int col = 0; col < n; ++col) {
    int pivot = col;
    for (int row = col + 1; row < n; ++row) {
      if (std::fabs(m[row][col]) > std::fabs(m[pivot][col])) pivot = row;
    }
    // Relative to the largest entry, so the test does not depend on the units of m.
    if (std::fabs(m[pivot][col]) <= 1e-12 * scale) return false;
    std::swap(m[pivot], m[col]);
    std::swap(b[pivot], b[col]);
    for (int row = col + 1; row < n; ++row) {
      const double f = m[row][col] / m[col][col];
      for (int j = col; j < n; ++j) m[row][j] -= f * m[col][j];
      b[row] -= f * b[col];
    }
  }
  for (int row = n - 1; row >= 0; --row) {
    double sum = b[row];
    for (int j = row + 1; j < n; ++j) sum -= m[row][j] * y[j];
    y[row] = sum / m[row][row];
  }
  return true;
}

double squared_residual(const Matrix3& a, const Vec3& x, const Vec3& r) {
  double sum = 0.0;
  for (int row = 0; row < 3; ++row) {
    const double d = a[row][0] * x[0] + a[row][1] * x[1] + a[row][2] * x[2] - r[row];
    sum += d * d;
  }
  return sum;
}

}  // namespace

Vec3 bounded_least_squares(const Matrix3& a, const Vec3& r, const Vec3& lo, const Vec3& hi) {
  // The lower corner is in the box, so there is an answer even when no pattern beats it.
  Vec3 best = lo;
  double best_residual = squared_residual(a, lo, r);
  for (int pattern = 0; pattern < 27; ++pattern) {
    // Base-3 digits of the pattern, component 0 first: pattern 5 gives 2, 1, 0, so component 0 is
    // high, 1 low and 2 free.
    const int bound[3] = {pattern % 3, (pattern / 3) % 3, pattern / 9};
    Vec3 x{};
    int free[3];
    int n = 0;
    bool skip = false;
    for (int c = 0; c < 3; ++c) {
      if (bound[c] != kLow && lo[c] == hi[c]) skip = true;  // a fixed component has one pattern
      if (bound[c] == kFree) free[n++] = c;
      x[c] = bound[c] == kHigh ? hi[c] : lo[c];
    }
    if (skip) continue;
    if (n > 0) {
      // Normal equations of the free components with the bound ones moved to the right.
      Vec3 rest = r;
      for (int row = 0; row < 3; ++row) {
        for (int c = 0; c < 3; ++c) {
          if (bound[c] != kFree) rest[row] -= a[row][c] * x[c];
        }
      }
      double m[3][3] = {}, b[3] = {}, y[3] = {};
      for (int i = 0; i < n; ++i) {
        for (int row = 0; row < 3; ++row) b[i] += a[row][free[i]] * rest[row];
        for (int j = 0; j < n; ++j) {
          for (int row = 0; row < 3; ++row) m[i][j] += a[row][free[i]] * a[row][free[j]];
        }
      }
      // A singular subsystem can be passed over: moving along its undetermined direction leaves
      // the residual unchanged until a component meets a bound, and that case is another pattern.
      if (!solve_small(n, m, b, y)) continue;
      for (int i = 0; i < n; ++i) {
        const int c = free[i];
        // Rounding may put a solution that lies on a bound just outside it; the slack accepts it
        // and the clamp brings it back.
        const double slack = 1e-12 * std::max(1.0, hi[c] - lo[c]);
        if (!(y[i] >= lo[c] - slack && y[i] <= hi[c] + slack)) skip = true;  // NaN too
        x[c] = std::clamp(y[i], lo[c], hi[c]);
      }
      if (skip) continue;
    }
    const double residual = squared_residual(a, x, r);
    if (residual < best_residual) {
      best_residual = residual;
      best = x;
    }
  }
  return best;
}

}  // namespace white_balance
