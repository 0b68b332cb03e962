// Cost of measuring the virtual panel and of generating the reference data folder.
#include <benchmark/benchmark.h>

#include "data_folder.h"
#include "sim/measurement.h"

namespace {

void BM_MeasureThroughBothLuts(benchmark::State& state) {
  sim::VirtualPanel panel;
  panel.params = sim::unit_panel(1);
  // Identity tables put both LUT lookups into the measured path.
  panel.luts.lut1d = sim::identity_lut1d();
  panel.luts.lut3d = sim::identity_lut3d();
  double code = 0.0;
  for (auto _ : state) {
    code = code >= 4095.0 ? 0.0 : code + 17.0;
    // The second value falls as the first rises and the third is half the first, so successive
    // colours differ: code 170 gives 170, 3925, 85.
    benchmark::DoNotOptimize(sim::measure(panel, {code, 4095.0 - code, 0.5 * code}));
  }
}
BENCHMARK(BM_MeasureThroughBothLuts);

void BM_BuildDataFolder(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(datagen::build_data_folder());
}
BENCHMARK(BM_BuildDataFolder)->Unit(benchmark::kMillisecond);

}  // namespace
