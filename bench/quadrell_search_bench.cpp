// One colour transform search run (all 4913 grid points) on the model of a wide-gamut panel,
// for both strategies and both pass variants, against a target space inside the panel's gamut
// (sRGB) and one reaching far outside it (BT.2020).
#include <benchmark/benchmark.h>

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

// The search tables as the generator fills them before its search: the device model from the
// panel, the targets from the target space, the reference in XYZ; Lab against the target's
// white.
struct SearchTables {
  std::unique_ptr<double[][3]> device = std::make_unique<double[][3]>(quadrell::kNodes);
  std::unique_ptr<double[][3]> targets = std::make_unique<double[][3]>(quadrell::kNodes);
  std::unique_ptr<double[][3]> reference = std::make_unique<double[][3]>(quadrell::kNodes);

  SearchTables(bool lab, const double target_primaries[3][3]) {
    const double panel_gamma[3] = {2.2, 2.3, 2.1};
    const double target_gamma[3] = {2.2, 2.2, 2.2};
    const DisplayModel panel = Display(kP3, panel_gamma, 0.25);
    const DisplayModel target = Display(target_primaries, target_gamma, 0.0);
    const double full[3] = {1.0, 1.0, 1.0};
    double white[3];
    target.Xyz(full, white);
    for (int n = 0; n < quadrell::kNodes; ++n) {
      const auto l = lutcore::node_levels(n);
      const double drive[3] = {l.r / 16.0, l.g / 16.0, l.b / 16.0};
      double wanted[3];
      panel.Xyz(drive, reference[n]);
      target.Xyz(drive, wanted);
      if (lab) {
        quadrell::search::testing::StoredLab(reference[n], white, device[n]);
        quadrell::search::testing::StoredLab(wanted, white, targets[n]);
      } else {
        std::memcpy(device[n], reference[n], sizeof(double) * 3);
        std::memcpy(targets[n], wanted, sizeof wanted);
      }
    }
  }
};

// Arguments: LAB (0/1), CMPmode (0/2), target space (0 sRGB, 1 BT.2020).
void BM_ClcTrans(benchmark::State& state) {
  using namespace quadrell;
  const bool lab = state.range(0) != 0;
  const SearchTables tables(lab, state.range(2) == 0 ? kSrgb : kBt2020);
  search::SearchSetup setup;
  setup.strategy = lab ? search::Strategy::kLab : search::Strategy::kTristimulus;
  setup.two_passes = state.range(1) == 2;
  setup.threshold = 1.0;
  setup.device = tables.device.get();
  setup.targets = tables.targets.get();
  setup.reference = tables.reference.get();
  const auto out = std::make_unique<SearchOutput>();
  for (auto _ : state) {
    for (int n = 0; n < kNodes33; ++n)
      for (int c = 0; c < 3; ++c) out->first[n][c] = out->second[n][c] = 0.0;
    benchmark::DoNotOptimize(ClcTrans(setup, *out, Log::silent()));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ClcTrans)
    ->ArgNames({"LAB", "CMPmode", "BT2020"})
    ->ArgsProduct({{0, 1}, {0, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
