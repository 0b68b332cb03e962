#include "clc_trans.h"

#include <algorithm>

#include "inverse_search.h"
#include "lutcore/grid17.h"

namespace quadrell {
namespace search {
namespace {

constexpr const char* kProgressBack = "\b\b\b\b\b\b\b\b\b\b\b";  // over the 11 characters

int Node33(int i, int j, int k) { return ((2 * i) * kGrid33 + 2 * j) * kGrid33 + 2 * k; }

}  // namespace

SearchSetup SetupFromRunParameters() {
  SearchSetup setup;
  setup.strategy = LAB != 0 ? Strategy::kLab : Strategy::kTristimulus;
  setup.two_passes = CMPmode == 2;
  setup.threshold = thDEF;
  setup.weighted_error = NRM != 0;
  setup.device = InputTAB;
  setup.targets = InputMFP;
  setup.reference = RefBase3D;
  return setup;
}

int RunSearch(const SearchSetup& setup, double (*out_first)[3], double (*out_second)[3],
              std::FILE* progress) {
  if (progress != nullptr) std::fputs("ClcTrans start:           ", progress);
  for (int i = 0; i < kGrid; ++i) {
    for (int j = 0; j < kGrid; ++j) {
      for (int k = 0; k < kGrid; ++k) {
        const int start[3] = {std::min(i, kTopCell), std::min(j, kTopCell), std::min(k, kTopCell)};
        if (progress != nullptr)
          std::fprintf(progress, "%s%03d-%03d-%03d", kProgressBack, 16 * i, 16 * j, 16 * k);

        Target target{};
        const double* wanted = setup.targets[lutcore::node_index(i, j, k)];
        for (int a = 0; a < 3; ++a) {
          target.colour[a] = wanted[a];
          target.weights[a] = setup.weighted_error ? wanted[a] : 1.0;
          SearchWeights[a] = target.weights[a];
        }
        double result[6];
        if (SolveGridPoint(setup, target, result, start) < 0.0) continue;  // keeps the pre-fill
        const int node = Node33(i, j, k);
        std::copy(result, result + 3, out_first[node]);
        if (setup.two_passes) std::copy(result + 3, result + 6, out_second[node]);
      }
    }
    if (progress != nullptr) std::fflush(progress);
  }
  if (progress == nullptr) return 0;
  std::fprintf(progress, "%s done!!    \n", kProgressBack);
  std::fputs("OutCLUT算出完了\n", progress);
  std::fflush(progress);
  return 0;
}

}  // namespace search

int ClcTrans() {
  return search::RunSearch(search::SetupFromRunParameters(), OutCLUT_first, OutCLUT_second, stdout);
}

}  // namespace quadrell
