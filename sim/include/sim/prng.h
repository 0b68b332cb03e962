#pragma once
// A small pseudo-random generator whose output is the same on every machine and compiler:
// SplitMix64 for the integers and a normal variate built from additions only. The standard
// library's distributions are not used because their algorithms differ between
// implementations.
#include <cstdint>

namespace sim {

struct Prng {
  uint64_t state = 0;
};

// A generator for a stream identified by two numbers (for example a seed and a unit).
Prng make_prng(uint64_t seed, uint64_t stream);

uint64_t next_u64(Prng& prng);

// Uniform in [0, 1), 53 random bits.
double next_uniform(Prng& prng);

// Approximately standard normal: the sum of twelve uniforms minus 6 (Irwin-Hall). Mean 0,
// variance 1, never beyond +-6; built from additions only, so it is bit-identical everywhere.
double next_normal(Prng& prng);

}  // namespace sim
