// Speed of the generator flow: the midpoint fill, the device model chain, the stage after
// the search, and a whole retry call with the search replaced by nothing (files read, model
// built, LUT written). The run's console log goes to /dev/null. Whole calls with the search
// are timed in quadrell_generator_bench.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "device_model.h"
#include "grid_interp.h"
#include "lutcore/grid17.h"
#include "lutcore/lut_image.h"
#include "output_stage.h"
#include "quadrell/quadrell.h"
#include "search_stage.h"
#include "tables.h"
#include "testsupport/silenced_stdout.h"

namespace {

struct Inputs {
  std::vector<double> base3d = std::vector<double>(3 * lutcore::kNodes);
  std::vector<double> meas = std::vector<double>(3 * lutcore::kTestColours);
  std::vector<uint16_t> lut = std::vector<uint16_t>(3 * lutcore::kNodes);
  std::string base3d_path, param_path;

  Inputs() {
    for (int n = 0; n < lutcore::kNodes; ++n) {
      const lutcore::Levels l = lutcore::node_levels(n);
      const double d[3] = {std::pow(l.r / 16.0, 2.2), std::pow(l.g / 16.0, 2.2),
                           std::pow(l.b / 16.0, 2.2)};
      base3d[3 * n] = 0.2 + 74 * d[0] + 38 * d[1] + 3.5 * d[2];
      base3d[3 * n + 1] = 0.2 + 64 * d[0] + 129 * d[1] + 21 * d[2];
      base3d[3 * n + 2] = 0.2 + 32 * d[0] + 13 * d[1] + 171 * d[2];
      for (int c = 0; c < 3; ++c) {
        const int level = c == 0 ? l.r : c == 1 ? l.g : l.b;
        lut[3 * n + c] = static_cast<uint16_t>(lutcore::level_code(level));
      }
    }
    for (int e = 0; e < lutcore::kTestColours; ++e) {
      for (int c = 0; c < 3; ++c) meas[3 * e + c] = 0.9 * base3d[3 * lutcore::test_colour_node(e) + c];
    }
    base3d_path = write_temp("base3d", [&](std::FILE* f) {
      for (int n = 0; n < lutcore::kNodes; ++n) {
        std::fprintf(f, "%.6f,%.6f,%.6f\n", base3d[3 * n], base3d[3 * n + 1], base3d[3 * n + 2]);
      }
    });
    param_path = write_temp("param", [](std::FILE* f) {
      std::fputs("CMPmode 0 thDEF 100 coefA 1 coefB 0 NRM 0 LAB 1 th_cutoff 0.5 "
                 "deltaCoefRetry1 0.5 deltaCoefRetry2 0 deltaCoefRetry3 0\n", f);
    });
  }
  ~Inputs() {
    unlink(base3d_path.c_str());
    unlink(param_path.c_str());
  }

  template <typename Write>
  static std::string write_temp(const char* stem, Write write) {
    std::string path = std::string("/tmp/qflow-bench-") + stem + "-XXXXXX";
    const int fd = mkstemp(path.data());
    std::FILE* f = fdopen(fd, "w");
    write(f);
    std::fclose(f);
    return path;
  }

  const double (*base_rows() const)[3] { return reinterpret_cast<const double(*)[3]>(base3d.data()); }
  const double (*meas_rows() const)[3] { return reinterpret_cast<const double(*)[3]>(meas.data()); }
  const uint16_t (*lut_rows() const)[3] { return reinterpret_cast<const uint16_t(*)[3]>(lut.data()); }
};

Inputs& inputs() {
  static Inputs instance;
  return instance;
}

void BM_Midpoints9To17(benchmark::State& state) {
  for (auto _ : state) {
    quadrell::Hokan_Midpoints(quadrell::MeasLineXYZ4913_Ver2, 9);
    benchmark::DoNotOptimize(quadrell::MeasLineXYZ4913_Ver2);
  }
}
BENCHMARK(BM_Midpoints9To17);

void BM_DeviceModelChain(benchmark::State& state) {
  const Inputs& in = inputs();
  const testsupport::SilencedStdout silenced;
  for (auto _ : state) {
    quadrell::setup_measurements(in.meas_rows());
    quadrell::run_ver2_chain({in.base_rows(), quadrell::MeasLineXYZ_Ver2, in.base_rows()});
  }
}
BENCHMARK(BM_DeviceModelChain);

void BM_StageAfterSearch(benchmark::State& state) {
  const Inputs& in = inputs();
  std::vector<uint16_t> out(3 * lutcore::kNodes);
  std::vector<uint8_t> image(lutcore::kImageBytes);
  const testsupport::SilencedStdout silenced;
  quadrell::prefill_search_output(true, in.lut_rows());
  for (auto _ : state) {
    quadrell::finish_pass(true, in.lut_rows(), reinterpret_cast<uint16_t(*)[3]>(out.data()),
                          image.data());
  }
}
BENCHMARK(BM_StageAfterSearch);

int no_search() { return 0; }

// A whole retry call in Lab mode without the search: the flow's own share of a call.
void BM_RetryCallWithoutTheSearch(benchmark::State& state) {
  const Inputs& in = inputs();
  std::vector<double> target(in.base3d);
  std::vector<uint16_t> out(3 * lutcore::kNodes);
  std::vector<uint8_t> image(lutcore::kImageBytes);
  const double kwp[3] = {1.0, 0.95, 0.9};
  const quadrell::SearchFunction built_in = quadrell::replace_colour_search(no_search);
  const testsupport::SilencedStdout silenced;
  for (auto _ : state) {
    Quadrell(0, 0, 0, in.meas_rows(), in.meas_rows(), in.base3d_path.c_str(),
             reinterpret_cast<const double(*)[3]>(target.data()), in.lut_rows(),
             in.param_path.c_str(), reinterpret_cast<uint16_t(*)[3]>(out.data()), image.data(), kwp,
             150);
  }
  quadrell::replace_colour_search(built_in);
}
BENCHMARK(BM_RetryCallWithoutTheSearch)->Unit(benchmark::kMillisecond);

}  // namespace
