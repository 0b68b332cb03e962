#pragma once
// The power law through two points, as the procedure follows the panel's channels and the
// target's tone curve between the points it knows.
#include <cmath>

namespace white_balance {

// y = y0 (x / x0)^p through (x0, y0) and (x1, y1), all positive, at `x`.
inline double power_through(double x0, double y0, double x1, double y1, double x) {
  const double p = std::log(y1 / y0) / std::log(x1 / x0);
  return y0 * std::pow(x / x0, p);
}

}  // namespace white_balance
