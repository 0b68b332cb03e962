// The monotone cubic curve that joins the white-balance procedure's levels into its table.
#include <gtest/gtest.h>

#include <stdexcept>

#include "monotone_curve.h"

namespace {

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
