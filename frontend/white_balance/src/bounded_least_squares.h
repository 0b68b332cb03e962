#pragma once
// Least squares over a box, for the three drives of one Newton step.
#include <array>

namespace white_balance {

using Vec3 = std::array<double, 3>;
using Matrix3 = std::array<Vec3, 3>;  // [row][column]

// The x with lo[c] <= x[c] <= hi[c] that minimises |a x - r|^2. lo[c] == hi[c] fixes x[c].
// Exact: every pattern of free and bound components is solved and the best feasible one is
// kept (27 small systems), so a singular or ill-conditioned `a` still gives a point in the box.
// Requires lo[c] <= hi[c].
Vec3 bounded_least_squares(const Matrix3& a, const Vec3& r, const Vec3& lo, const Vec3& hi);

}  // namespace white_balance
