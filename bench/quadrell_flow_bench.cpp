// Speed of the generator flow: the midpoint fill, the device model chain, the stage after
// the search, and a whole retry call with the search replaced by nothing (files read, model
// built, LUT written). The log goes nowhere. Whole calls with the search are timed in
// quadrell_generator_bench.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "device_model.h"
#include "generator.h"
#include "grid_interp.h"
#include "lutcore/grid17.h"
#include "lutcore/lut_image.h"
#include "output_stage.h"

namespace {

// Tables in memory plus the two text files that the whole call reads by path. The constructor
// fills base3d first, because the measurements and the Base3D file are both derived from it.
struct Inputs {
  std::vector<double> base3d = std::vector<double>(3 * lutcore::kNodes);
  std::vector<double> meas = std::vector<double>(3 * lutcore::kTestColours);
  std::vector<uint16_t> lut = std::vector<uint16_t>(3 * lutcore::kNodes);
  std::string base3d_path, param_path;

  Inputs() {
    for (int n = 0; n < lutcore::kNodes; ++n) {
      const lutcore::Levels l = lutcore::node_levels(n);
      // Each channel follows a 2.2 power curve: level 8 gives 0.5^2.2, about 0.218. The rows below
      // mix the three drives and add a black offset of 0.2, so full white has Y = 0.2 + 64 + 129 +
      // 21 = 214.2.
      const double d[3] = {std::pow(l.r / 16.0, 2.2), std::pow(l.g / 16.0, 2.2),
                           std::pow(l.b / 16.0, 2.2)};
      base3d[3 * n] = 0.2 + 74 * d[0] + 38 * d[1] + 3.5 * d[2];
      base3d[3 * n + 1] = 0.2 + 64 * d[0] + 129 * d[1] + 21 * d[2];
      base3d[3 * n + 2] = 0.2 + 32 * d[0] + 13 * d[1] + 171 * d[2];
      for (int c = 0; c < 3; ++c) {
        // Each channel's code depends on its own level alone, which makes this an identity LUT.
        const int level = c == 0 ? l.r : c == 1 ? l.g : l.b;
        lut[3 * n + c] = static_cast<uint16_t>(lutcore::level_code(level));
      }
    }
    for (int e = 0; e < lutcore::kTestColours; ++e) {
      // Measurements are 0.9 of the base table at the same node (white Y 192.78 against 214.2), so
      // the model chain has a real difference to work on.
      for (int c = 0; c < 3; ++c) meas[3 * e + c] = 0.9 * base3d[3 * lutcore::test_colour_node(e) + c];
    }
    base3d_path = write_temp("base3d", [&](std::FILE* f) {
      for (int n = 0; n < lutcore::kNodes; ++n) {
        std::fprintf(f, "%.6f,%.6f,%.6f\n", base3d[3 * n], base3d[3 * n + 1], base3d[3 * n + 2]);
      }
    });
    param_path = write_temp("param", [](std::FILE* f) {
      // The two literals join into one line; the space that ends the first keeps 0.5 apart from
      // the next name.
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
    // mkstemp replaces the X characters in place, so path holds the real file name from here on.
    const int fd = mkstemp(path.data());
    std::FILE* f = fdopen(fd, "w");
    write(f);
    // Closes fd as well and flushes the text, so the file is complete before its path is returned.
    std::fclose(f);
    return path;
  }

  // The row views share the vectors' storage and hold only while those vectors are neither resized
  // nor destroyed.
  const double (*base_rows() const)[3] { return reinterpret_cast<const double(*)[3]>(base3d.data()); }
  const double (*meas_rows() const)[3] { return reinterpret_cast<const double(*)[3]>(meas.data()); }
  const uint16_t (*lut_rows() const)[3] { return reinterpret_cast<const uint16_t(*)[3]>(lut.data()); }
};

Inputs& inputs() {
  // Built on first use and kept until the program exits. The benchmarks call this before their
  // loops, so the set-up is not timed.
  static Inputs instance;
  return instance;
}

const quadrell::Log kSilent = quadrell::Log::silent();

void BM_Midpoints9To17(benchmark::State& state) {
  std::vector<double> table(3 * lutcore::kNodes, 1.0);
  for (auto _ : state) {
    // The table goes back in as the previous iteration left it, which keeps a refill out of the
    // timing.
    quadrell::Hokan_Midpoints(reinterpret_cast<double(*)[3]>(table.data()), 9);
    benchmark::DoNotOptimize(table.data());
  }
}
BENCHMARK(BM_Midpoints9To17);

void BM_DeviceModelChain(benchmark::State& state) {
  const Inputs& in = inputs();
  const auto scratch = std::make_unique<quadrell::ChainScratch>();
  std::vector<double> model(3 * lutcore::kNodes);
  for (auto _ : state) {
    // The base table serves as both the first and the third input; scratch is allocated once and
    // reused.
    quadrell::expand_model(kSilent, quadrell::Chain::kVer2,
                           {in.base_rows(), in.meas_rows(), in.base_rows()}, *scratch,
                           reinterpret_cast<double(*)[3]>(model.data()));
    benchmark::DoNotOptimize(model.data());
  }
}
BENCHMARK(BM_DeviceModelChain);

quadrell::Rows colours(std::vector<double>& v) { return reinterpret_cast<quadrell::Rows>(v.data()); }
quadrell::CodeRows codes(std::vector<uint16_t>& v) {
  return reinterpret_cast<quadrell::CodeRows>(v.data());
}

// The prefilled result takes the place of a search. Within an iteration the order matters:
// post-processing yields the codes in lut, combining turns them into final_lut, and the last step
// makes the output codes and the image from that.
void BM_StageAfterSearch(benchmark::State& state) {
  const Inputs& in = inputs();
  std::vector<uint16_t> out(3 * lutcore::kNodes), lut(3 * lutcore::kNodes);
  std::vector<double> start(3 * lutcore::kNodes), post(3 * lutcore::kNodes),
      final_lut(3 * lutcore::kNodes);
  std::vector<uint8_t> image(lutcore::kImageBytes);
  const auto result = std::make_unique<quadrell::SearchOutput>();
  quadrell::fill_start_lut(kSilent, true, in.lut_rows(), colours(start));
  quadrell::prefill_search_output(colours(start), *result);
  for (auto _ : state) {
    quadrell::post_process_search_result(kSilent, 0, 0.5, *result, colours(post), codes(lut));
    // The same identity table is given for both LUT inputs.
    quadrell::combine_pass_result(kSilent, true, in.lut_rows(), in.lut_rows(), codes(lut), 0.5,
                                  colours(final_lut));
    quadrell::write_outputs(kSilent, colours(final_lut), codes(out), image.data());
    benchmark::DoNotOptimize(image.data());
  }
}
BENCHMARK(BM_StageAfterSearch);

// A whole retry call in Lab mode without the search: the flow's own share of a call.
void BM_RetryCallWithoutTheSearch(benchmark::State& state) {
  const Inputs& in = inputs();
  // Targets equal the unscaled base table, while both measurements lie 10% below it.
  std::vector<double> target(in.base3d);
  std::vector<uint16_t> out(3 * lutcore::kNodes);
  std::vector<uint8_t> image(lutcore::kImageBytes);
  const double kwp[3] = {1.0, 0.95, 0.9};
  quadrell::GeneratorArguments args;
  // Code 0 marks a retry, which also takes a re-measurement; an initial run passes 0xFF and a null
  // Meas125_re.
  args.loop_code = 0;
  args.Meas125 = in.meas_rows();
  args.Meas125_re = in.meas_rows();
  args.base3d_path = in.base3d_path.c_str();
  args.Target3D = reinterpret_cast<const double(*)[3]>(target.data());
  args.in_Current_3D = in.lut_rows();
  args.param_path = in.param_path.c_str();
  args.out_3D = reinterpret_cast<uint16_t(*)[3]>(out.data());
  args.lut_image = image.data();
  args.KWP = kwp;
  args.SetCd = 150;
  quadrell::GeneratorServices no_search;
  // Writes nothing to the search output, so the later steps work on what it held before the
  // search.
  no_search.search = [](const quadrell::search::SearchSetup&, quadrell::SearchOutput&,
                        const quadrell::Log&) { return 0; };
  // Lives outside the loop, so one call's parameters object is handed on to the next.
  quadrell::PreviousCallParameters previous;
  for (auto _ : state) {
    if (quadrell::generate_lut(args, previous, no_search) != 0) {
      state.SkipWithError("the call failed");
      // SkipWithError does not leave the loop by itself.
      break;
    }
  }
}
BENCHMARK(BM_RetryCallWithoutTheSearch)->Unit(benchmark::kMillisecond);

}  // namespace
