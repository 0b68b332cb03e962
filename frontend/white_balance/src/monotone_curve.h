#pragma once
// A smooth curve through points that keeps their monotony: piecewise cubic with Steffen's
// slopes (M. Steffen, 1990). Between two neighbouring points the curve never leaves the range
// of their values, so it has no overshoot and rising points give a rising curve.
#include <vector>

namespace white_balance {

struct MonotoneCurve {
  std::vector<double> x, y, slope;
};

// Points with strictly increasing x, at least two; std::invalid_argument otherwise.
MonotoneCurve monotone_curve(std::vector<double> x, std::vector<double> y);

// The curve at `at`, held at the end values outside the points' range.
double evaluate(const MonotoneCurve& curve, double at);

}  // namespace white_balance
