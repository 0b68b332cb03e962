// One colour transform search run (all 4913 grid points) on the model of a wide-gamut panel,
// for both strategies and both pass variants, against a target space inside the panel's gamut
// (sRGB) and one reaching far outside it (BT.2020).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "clc_trans.h"
#include "display_model.h"
#include "lutcore/grid17.h"

namespace {

using quadrell::search::testing::DisplayModel;

constexpr double kWhite = 250.0;  // cd/m^2
// XYZ of the primaries per unit luminance of white (D65), columns R, G, B.
constexpr double kP3[3][3] = {{0.4866, 0.2657, 0.1982}, {0.2290, 0.6917, 0.0793}, {0.0000, 0.0451, 1.0439}};
constexpr double kSrgb[3][3] = {{0.4124, 0.3576, 0.1805}, {0.2126, 0.7152, 0.0722}, {0.0193, 0.1192, 0.9505}};
constexpr double kBt2020[3][3] = {{0.6370, 0.1446, 0.1689}, {0.2627, 0.6780, 0.0593}, {0.0000, 0.0281, 1.0610}};

DisplayModel Display(const double primaries[3][3], const double gamma[3], double black) {
  DisplayModel model;
  for (int r = 0; r < 3; ++r) {
    model.gamma[r] = gamma[r];
    model.black[r] = black;
    for (int c = 0; c < 3; ++c) model.primaries[r][c] = kWhite * primaries[r][c];
  }
  return model;
}

// Fills the working tables as the generator does before its search: InputTAB from the panel,
// InputMFP from the target space, RefBase3D in XYZ; Lab against the target's white.
void LoadTables(bool lab, const double target_primaries[3][3]) {
  using namespace quadrell;
  const double panel_gamma[3] = {2.2, 2.3, 2.1};
  const double target_gamma[3] = {2.2, 2.2, 2.2};
  const DisplayModel panel = Display(kP3, panel_gamma, 0.25);
  const DisplayModel target = Display(target_primaries, target_gamma, 0.0);
  const double full[3] = {1.0, 1.0, 1.0};
  double white[3];
  target.Xyz(full, white);
  for (int n = 0; n < kNodes; ++n) {
    const auto l = lutcore::node_levels(n);
    const double drive[3] = {l.r / 16.0, l.g / 16.0, l.b / 16.0};
    double wanted[3];
    panel.Xyz(drive, RefBase3D[n]);
    target.Xyz(drive, wanted);
    if (lab) {
      quadrell::search::testing::StoredLab(RefBase3D[n], white, InputTAB[n]);
      quadrell::search::testing::StoredLab(wanted, white, InputMFP[n]);
    } else {
      std::memcpy(InputTAB[n], RefBase3D[n], sizeof InputTAB[n]);
      std::memcpy(InputMFP[n], wanted, sizeof wanted);
    }
  }
}

// Arguments: LAB (0/1), CMPmode (0/2), target space (0 sRGB, 1 BT.2020).
void BM_ClcTrans(benchmark::State& state) {
  using namespace quadrell;
  const bool lab = state.range(0) != 0;
  LoadTables(lab, state.range(2) == 0 ? kSrgb : kBt2020);
  LAB = lab ? 1 : 0;
  CMPmode = static_cast<int>(state.range(1));
  thDEF = 1.0;
  NRM = 0;
  const search::SearchSetup setup = search::SetupFromRunParameters();
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> null(std::fopen("/dev/null", "w"), std::fclose);
  if (!null) {
    state.SkipWithError("cannot open /dev/null");
    return;
  }
  for (auto _ : state) {
    for (int n = 0; n < kNodes33; ++n)
      for (int c = 0; c < 3; ++c) OutCLUT_first[n][c] = OutCLUT_second[n][c] = 0.0;
    benchmark::DoNotOptimize(search::RunSearch(setup, OutCLUT_first, OutCLUT_second, null.get()));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ClcTrans)
    ->ArgNames({"LAB", "CMPmode", "BT2020"})
    ->ArgsProduct({{0, 1}, {0, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
