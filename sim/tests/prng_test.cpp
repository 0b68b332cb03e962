#include <gtest/gtest.h>

#include <cmath>

#include "sim/prng.h"

namespace {

TEST(Prng, IsTheSplitMix64Sequence) {
  // Reference outputs of SplitMix64 from state 0: pins the algorithm, so that units and noise
  // stay the same on every machine and after any change.
  sim::Prng prng{0};
  EXPECT_EQ(sim::next_u64(prng), 0xE220A8397B1DCDAFull);
  EXPECT_EQ(sim::next_u64(prng), 0x6E789E6AA1B965F4ull);
  EXPECT_EQ(sim::next_u64(prng), 0x06C45D188009454Full);
}

TEST(Prng, StreamsDifferAndRepeat) {
  sim::Prng a = sim::make_prng(7, 1), b = sim::make_prng(7, 1), c = sim::make_prng(7, 2),
            d = sim::make_prng(8, 1);
  const uint64_t first = sim::next_u64(a);
  EXPECT_EQ(first, sim::next_u64(b));
  EXPECT_NE(first, sim::next_u64(c));
  EXPECT_NE(first, sim::next_u64(d));
}

TEST(Prng, NormalVariateHasUnitSpreadAndBoundedTails) {
  sim::Prng prng = sim::make_prng(1, 0);
  const int n = 100000;
  double sum = 0.0, sum_sq = 0.0, extreme = 0.0;
  int beyond_two = 0;
  for (int i = 0; i < n; ++i) {
    const double x = sim::next_normal(prng);
    sum += x;
    sum_sq += x * x;
    extreme = std::max(extreme, std::fabs(x));
    beyond_two += std::fabs(x) > 2.0;
  }
  EXPECT_NEAR(sum / n, 0.0, 0.02);
  EXPECT_NEAR(sum_sq / n, 1.0, 0.02);
  EXPECT_LE(extreme, 6.0);
  EXPECT_NEAR(beyond_two / static_cast<double>(n), 0.0455, 0.005);  // as a normal variate
}

}  // namespace
