// Cost of the white-balance procedure on one unit: every reading and the table it builds.
#include <benchmark/benchmark.h>

#include <cmath>

#include "sim/model_white_balance.h"

namespace {

white_balance::GreyRamp d65_ramp(double luminance) {
  white_balance::GreyRamp ramp;
  for (int k = 0; k < white_balance::kGreyLevels; ++k) {
    ramp[k] = std::pow(k / 16.0, 2.2) * lutcore::xyz_from_chromaticity({0.3127, 0.3290}, luminance);
  }
  return ramp;
}

// state.range(0): 0 without noise, 1 with noise.
void BM_BalanceWhite(benchmark::State& state) {
  const white_balance::GreyRamp ramp = d65_ramp(600.0);
  const sim::PanelParams unit = sim::unit_panel(4);
  int measurements = 0;
  for (auto _ : state) {
    sim::MeasurementNoise noise;
    if (state.range(0) != 0) noise = sim::make_noise(1, 4);
    const white_balance::WhiteBalanceResult result = sim::balance_white(unit, ramp, noise);
    measurements = result.measurements;
    benchmark::DoNotOptimize(result.table.data());
  }
  state.counters["measurements"] = measurements;
}
BENCHMARK(BM_BalanceWhite)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
