/*
 * Generates repeatable random numbers from a single 64-bit state, which each draw advances by a
 * fixed step and then scrambles.
 */
#include "sim/prng.h"

namespace sim {
namespace {

uint64_t mix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

Prng make_prng(uint64_t seed, uint64_t stream) {
  return Prng{mix(mix(seed) ^ (stream * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull))};
}

uint64_t next_u64(Prng& prng) {
  prng.state += 0x9E3779B97F4A7C15ull;
  return mix(prng.state);
}

double next_uniform(Prng& prng) {
  return static_cast<double>(next_u64(prng) >> 11) * 0x1.0p-53;
}

// Twelve uniforms have mean 6 and variance 12 * 1/12 = 1, so the result has mean 0 and deviation 1
// and stays within -6..6.
double next_normal(Prng& prng) {
  double sum = 0.0;
  for (int i = 0; i < 12; ++i) sum += next_uniform(prng);
  return sum - 6.0;
}

}  // namespace sim
