// One whole call of the 3D-LUT generator, as the calibration library makes it: the data
// folder's Base3D and sRGB targets, the 125 test colours of simulated unit 1 (identity LUTs
// for the initial run; through the initial LUT for the retry run), both search strategies.
// The generator's console log goes to /dev/null around every call.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "calibration_sequence.h"
#include "data_folder_tables.h"
#include "lutcore/grid17.h"
#include "testsupport/temp_dir.h"

namespace {

using generator_e2e::GeneratorInputs;
using generator_e2e::Lut;

// Inputs of both runs for one strategy: the first measurement, the initial LUT and the
// re-measurement through it.
struct Road {
  GeneratorInputs in;
  std::vector<sim::Xyz> meas125, meas125_re;
  Lut initial;
};

Road make_road(int lab, const testsupport::TempDir& temp) {
  const generator_e2e::DataFolder folder = generator_e2e::open_data_folder(PVS_DATA_DIR);
  Road road;
  road.in.base3d_path = generator_e2e::base3d_path(folder);
  road.in.targets =
      generator_e2e::read_xyz_table(generator_e2e::target_path(folder, generator_e2e::kSpaceSRGB), lutcore::kNodes);
  const std::string params =
      generator_e2e::read_text(generator_e2e::param_path(folder, generator_e2e::kSpaceSRGB));
  road.in.param_path = temp.write("params-lab" + std::to_string(lab) + ".txt",
                                  generator_e2e::with_overrides(params, {{"LAB", std::to_string(lab)}}));
  sim::VirtualPanel panel;
  panel.params = sim::unit_panel(1);
  sim::MeasurementNoise no_noise;
  road.meas125 = generator_e2e::measure_test_colours(panel, no_noise);
  const generator_e2e::GeneratorResult initial = generator_e2e::run_initial(road.in, road.meas125);
  road.initial = initial.lut;
  panel.luts.lut3d = initial.lut;
  road.meas125_re = generator_e2e::measure_test_colours(panel, no_noise);
  return road;
}

const Road& road(int lab) {
  static const testsupport::TempDir temp;
  static const Road roads[2] = {make_road(0, temp), make_road(1, temp)};
  return roads[lab];
}

// Arguments: LAB (0 tristimulus, 1 Lab), retry (0 initial run, 1 retry run).
void BM_GeneratorCall(benchmark::State& state) {
  const Road& r = road(static_cast<int>(state.range(0)));
  const bool retry = state.range(1) != 0;
  for (auto _ : state) {
    const generator_e2e::GeneratorResult result =
        retry ? generator_e2e::run_retry(r.in, r.meas125, r.meas125_re, r.initial)
              : generator_e2e::run_initial(r.in, r.meas125);
    if (result.code != 0) {
      state.SkipWithError("the generator failed");
      break;
    }
    benchmark::DoNotOptimize(result.lut.data());
  }
}
BENCHMARK(BM_GeneratorCall)
    ->ArgNames({"LAB", "retry"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
