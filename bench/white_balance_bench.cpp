// Cost of the white-balance procedure on one unit: every reading and the table it builds.
#include <benchmark/benchmark.h>

#include <cmath>

#include "sim/white_balance.h"

namespace {

sim::GreyRamp d65_ramp(double luminance) {
  sim::GreyRamp ramp;
  for (int k = 0; k < sim::kGreyLevels; ++k) {
    ramp[k] = std::pow(k / 16.0, 2.2) * lutcore::xyz_from_chromaticity({0.3127, 0.3290}, luminance);
  }
  return ramp;
}

// state.range(0): 0 without noise, 1 with noise.
void BM_BalanceWhite(benchmark::State& state) {
  const sim::GreyRamp ramp = d65_ramp(600.0);
  const sim::PanelParams unit = sim::unit_panel(4);
  int measurements = 0;
  for (auto _ : state) {
    sim::MeasurementNoise noise;
    if (state.range(0) != 0) noise = sim::make_noise(1, 4);
    const sim::WhiteBalanceResult result = sim::balance_white(unit, ramp, noise);
    measurements = result.measurements;
    benchmark::DoNotOptimize(result.table.data());
  }
  state.counters["measurements"] = measurements;
}
BENCHMARK(BM_BalanceWhite)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
