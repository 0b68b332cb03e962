// The small numeric kernels behind the white-balance procedure.
#include <gtest/gtest.h>

#include <stdexcept>

#include "bounded_least_squares.h"
#include "monotone_curve.h"

namespace {

using white_balance::Matrix3;
using white_balance::Vec3;

TEST(BoundedLeastSquares, FindsTheBestPointInTheBox) {
  const Matrix3 identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  const Matrix3 coupled{{{1, 1, 0}, {0, 1, 0}, {0, 0, 1}}};
  struct Case {
    const char* what;
    Matrix3 a;
    Vec3 r, lo, hi, expected;
  };
  const Case cases[] = {
      {"inside the box", coupled, {2, 1, 0.5}, {-5, -5, -5}, {5, 5, 5}, {1, 1, 0.5}},
      // Separable: each component is clamped on its own.
      {"clamped components", identity, {2, -3, 0.5}, {0, 0, 0}, {1, 1, 1}, {1, 0, 0.5}},
      // Unconstrained (3, -1, 0.5); with x1 >= 0 the best has x1 = 0 and x0 takes it all.
      {"a bound moves the others", coupled, {2, -1, 0.5}, {0, 0, 0}, {5, 5, 5}, {2, 0, 0.5}},
      // A fixed component (lo == hi) stays, the others fit what is left.
      {"fixed component", coupled, {2, 1, 0.5}, {-5, 0.25, -5}, {5, 0.25, 5}, {1.75, 0.25, 0.5}},
  };
  for (const Case& c : cases) {
    const Vec3 x = white_balance::bounded_least_squares(c.a, c.r, c.lo, c.hi);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(x[i], c.expected[i], 1e-12) << c.what << " component " << i;
  }
}

TEST(BoundedLeastSquares, SingularSystemStillGivesABestPointInTheBox) {
  // Rows 0 and 1 see only x0 + x1: every split of 1 between them is best.
  const Matrix3 a{{{1, 1, 0}, {1, 1, 0}, {0, 0, 1}}};
  const Vec3 x = white_balance::bounded_least_squares(a, {1, 1, 2}, {0, 0, 0}, {1, 1, 1});
  EXPECT_NEAR(x[0] + x[1], 1.0, 1e-12);
  EXPECT_EQ(x[2], 1.0);
  for (const double v : x) {
    EXPECT_GE(v, 0.0);
    EXPECT_LE(v, 1.0);
  }
  // A zero matrix: nothing to gain, the result is still in the box.
  const Vec3 zero = white_balance::bounded_least_squares(Matrix3{}, {1, 2, 3}, {-1, 0, 0.5}, {1, 1, 1});
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(zero[i] >= (i == 0 ? -1 : i == 1 ? 0 : 0.5) && zero[i] <= 1) << i;
}

TEST(MonotoneCurve, PassesThroughThePointsWithoutOvershoot) {
  // A flat start, a sharp rise and a flat end: a plain cubic spline would dip below 0 and rise
  // above 10 around the kinks.
  const white_balance::MonotoneCurve curve = white_balance::monotone_curve({0, 1, 2, 3, 4}, {0, 0, 0, 10, 10});
  double previous = 0.0;
  for (int i = 0; i <= 400; ++i) {
    const double at = i / 100.0;
    const double y = white_balance::evaluate(curve, at);
    ASSERT_GE(y, previous - 1e-12) << at;  // monotone up to rounding
    ASSERT_GE(y, 0.0) << at;
    ASSERT_LE(y, 10.0 + 1e-12) << at;
    if (at <= 2.0 || at >= 3.0) {
      ASSERT_NEAR(y, at <= 2.0 ? 0.0 : 10.0, 1e-12) << at;
    }
    previous = y;
  }
  // Points on a line give the line, at uneven spacing too; outside the range the ends hold.
  const white_balance::MonotoneCurve line = white_balance::monotone_curve({0, 1, 3, 7}, {1, 3, 7, 15});
  for (const double at : {0.0, 0.5, 2.0, 5.5, 7.0}) EXPECT_NEAR(white_balance::evaluate(line, at), 1 + 2 * at, 1e-12) << at;
  EXPECT_EQ(white_balance::evaluate(line, -1.0), 1.0);
  EXPECT_EQ(white_balance::evaluate(line, 9.0), 15.0);

  EXPECT_THROW(white_balance::monotone_curve({0}, {0}), std::invalid_argument);
  EXPECT_THROW(white_balance::monotone_curve({0, 1, 1}, {0, 1, 2}), std::invalid_argument);
}

}  // namespace
