/*
 * Builds a piecewise cubic through points and evaluates it. monotone_curve turns the points into
 * interval widths and secant slopes and derives one limited slope per point; evaluate finds the
 * interval by binary search and blends its two end values and slopes.
 */
#include "monotone_curve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace white_balance {
namespace {

double sign(double v) { return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0); }

// Slope at an end point from the parabola through the first (or last) three points, limited so
// that the end interval stays monotone.
double end_slope(double h0, double h1, double s0, double s1) {
  const double p = s0 * (1.0 + h0 / (h0 + h1)) - s1 * h0 / (h0 + h1);
  if (p * s0 <= 0.0) return 0.0;
  if (std::fabs(p) > 2.0 * std::fabs(s0)) return 2.0 * s0;
  return p;
}

}  // namespace

MonotoneCurve monotone_curve(std::vector<double> x, std::vector<double> y) {
  const size_t n = x.size();
  if (n < 2 || y.size() != n) throw std::invalid_argument("a monotone curve needs two or more points");
  for (size_t i = 0; i + 1 < n; ++i) {
    if (!(x[i + 1] > x[i])) throw std::invalid_argument("a monotone curve needs increasing x");
  }
  std::vector<double> h(n - 1), s(n - 1), slope(n);
  for (size_t i = 0; i + 1 < n; ++i) {
    h[i] = x[i + 1] - x[i];
    s[i] = (y[i + 1] - y[i]) / h[i];
  }
  if (n == 2) {
    slope = {s[0], s[0]};
  } else {
    for (size_t i = 1; i + 1 < n; ++i) {
      const double p = (s[i - 1] * h[i] + s[i] * h[i - 1]) / (h[i - 1] + h[i]);
      // Opposite signs cancel to 0, which keeps a peak flat; equal ones give a factor of 2. With
      // unit widths and secants 1 and 4, p is 2.5, the minimum 1 and the slope 2.
      slope[i] = (sign(s[i - 1]) + sign(s[i])) *
                 std::min({std::fabs(s[i - 1]), std::fabs(s[i]), 0.5 * std::fabs(p)});
    }
    slope[0] = end_slope(h[0], h[1], s[0], s[1]);
    // Mirrored for the far end: the last interval comes first, its inner neighbour second.
    slope[n - 1] = end_slope(h[n - 2], h[n - 3], s[n - 2], s[n - 3]);
  }
  return {std::move(x), std::move(y), std::move(slope)};
}

double evaluate(const MonotoneCurve& c, double at) {
  if (at <= c.x.front()) return c.y.front();
  if (at >= c.x.back()) return c.y.back();
  const size_t i = static_cast<size_t>(std::upper_bound(c.x.begin(), c.x.end(), at) - c.x.begin()) - 1;
  const double h = c.x[i + 1] - c.x[i];
  const double t = (at - c.x[i]) / h;
  const double t2 = t * t, t3 = t2 * t;
  // Cubic Hermite form: the slopes are per unit of x, so h converts them to t, which runs 0..1
  // over the interval.
  return (2 * t3 - 3 * t2 + 1) * c.y[i] + (t3 - 2 * t2 + t) * h * c.slope[i] +
         (-2 * t3 + 3 * t2) * c.y[i + 1] + (t3 - t2) * h * c.slope[i + 1];
}

}  // namespace white_balance
