// One whole call of the 3D-LUT generator, as the calibration library makes it: the data
// folder's Base3D, sRGB targets and parameters (LAB 1, Lab compare, as the data folder has it;
// LAB 0 for the tristimulus strategy), the 125 test colours of simulated unit 1 (identity
// LUTs for the initial run; through the initial LUT for the retry run). The call logs to no
// sink, so what is timed is the calculation and the file reading.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data_folder_tables.h"
#include "generator.h"
#include "lutcore/grid17.h"
#include "lutcore/lut_image.h"
#include "panel_evaluation.h"
#include "testsupport/temp_dir.h"

namespace {

std::vector<double> rows_of(const std::vector<lutcore::Xyz>& colours) {
  std::vector<double> rows;
  for (const lutcore::Xyz& c : colours) rows.insert(rows.end(), {c.X, c.Y, c.Z});
  return rows;
}

quadrell::ConstRows rows(const std::vector<double>& v) {
  return reinterpret_cast<quadrell::ConstRows>(v.data());
}

// One generator call's inputs and outputs.
struct Call {
  std::string base3d_path, param_path;
  std::vector<double> targets, meas125, meas125_re;
  std::vector<uint16_t> current = std::vector<uint16_t>(3 * lutcore::kNodes);
  std::vector<uint16_t> out = std::vector<uint16_t>(3 * lutcore::kNodes);
  std::vector<uint8_t> image = std::vector<uint8_t>(lutcore::kImageBytes);
  double kwp[3] = {1.0, 1.0, 1.0};

  int run(bool retry) {
    quadrell::GeneratorArguments a;
    a.loop_code = retry ? 0 : static_cast<char>(0xFF);
    a.Meas125 = rows(meas125);
    a.Meas125_re = retry ? rows(meas125_re) : nullptr;
    a.base3d_path = base3d_path.c_str();
    a.Target3D = rows(targets);
    a.in_Current_3D = reinterpret_cast<quadrell::ConstCodeRows>(current.data());
    a.param_path = param_path.c_str();
    a.out_3D = reinterpret_cast<quadrell::CodeRows>(out.data());
    a.lut_image = image.data();
    a.KWP = kwp;
    a.SetCd = 600;
    quadrell::PreviousCallParameters previous;
    return quadrell::generate_lut(a, previous, quadrell::GeneratorServices{});
  }
};

// The initial call, and the retry call from the re-measurement through the initial LUT.
struct Road {
  Call initial, retry;
};

Road make_road(int lab, const testsupport::TempDir& temp) {
  namespace e2e = generator_e2e;
  const e2e::DataFolder folder = e2e::open_data_folder(PVS_DATA_DIR);
  Road road;
  Call& c = road.initial;
  c.base3d_path = e2e::base3d_path(folder);
  c.targets = rows_of(e2e::read_xyz_table(e2e::target_path(folder, e2e::kSpaceSRGB), lutcore::kNodes));
  const std::string params = e2e::read_text(e2e::param_path(folder, e2e::kSpaceSRGB));
  c.param_path = temp.write("params-lab" + std::to_string(lab) + ".txt",
                            e2e::with_overrides(params, {{"LAB", std::to_string(lab)}}));
  for (int n = 0; n < lutcore::kNodes; ++n) {
    const lutcore::Levels l = lutcore::node_levels(n);
    const int levels[3] = {l.r, l.g, l.b};
    for (int k = 0; k < 3; ++k) c.current[3 * n + k] = static_cast<uint16_t>(lutcore::level_code(levels[k]));
  }
  sim::VirtualPanel panel;
  panel.params = sim::unit_panel(1);
  sim::MeasurementNoise no_noise;
  c.meas125 = rows_of(e2e::measure_test_colours(panel, no_noise));
  if (c.run(false) != 0) return road;
  road.retry = c;
  road.retry.current = c.out;
  panel.luts.lut3d.resize(lutcore::kNodes);
  for (int n = 0; n < lutcore::kNodes; ++n) {
    panel.luts.lut3d[n] = {c.out[3 * n], c.out[3 * n + 1], c.out[3 * n + 2]};
  }
  road.retry.meas125_re = rows_of(e2e::measure_test_colours(panel, no_noise));
  return road;
}

Road& road(int lab) {
  static const testsupport::TempDir temp;
  static Road roads[2] = {make_road(0, temp), make_road(1, temp)};
  return roads[lab];
}

// Arguments: LAB (0 tristimulus, 1 Lab), retry (0 initial run, 1 retry run).
void BM_GeneratorCall(benchmark::State& state) {
  Road& r = road(static_cast<int>(state.range(0)));
  const bool retry = state.range(1) != 0;
  Call& call = retry ? r.retry : r.initial;
  for (auto _ : state) {
    if (call.run(retry) != 0) {
      state.SkipWithError("the generator failed");
      break;
    }
    benchmark::DoNotOptimize(call.out.data());
  }
}
BENCHMARK(BM_GeneratorCall)
    ->ArgNames({"LAB", "retry"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
