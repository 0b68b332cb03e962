#include "clc_trans.h"

#include <algorithm>

#include "grid_kernels.h"
#include "inverse_search.h"
#include "lutcore/grid17.h"

namespace quadrell {
namespace {

using namespace search;

constexpr const char* kProgressBack = "\b\b\b\b\b\b\b\b\b\b\b";  // over the 11 characters

int Node33(int i, int j, int k) { return ((2 * i) * kGrid33 + 2 * j) * kGrid33 + 2 * k; }

}  // namespace

int ClcTrans(const SearchSetup& given, SearchOutput& out, const Log& progress) {
  // The Lab strategy starts every point at its nearest node: the blocks of the tables, built
  // once for the run, spare that search most of the nodes.
  SearchSetup setup = given;
  NodeBlocks device_blocks, target_blocks;
  if (setup.strategy == Strategy::kLab) {
    BuildNodeBlocks(setup.device, device_blocks);
    setup.device_blocks = &device_blocks;
    if (setup.two_passes) {
      BuildNodeBlocks(setup.targets, target_blocks);
      setup.target_blocks = &target_blocks;
    }
  }
  progress.text("ClcTrans start:           ");
  for (int i = 0; i < kGrid; ++i) {
    for (int j = 0; j < kGrid; ++j) {
      for (int k = 0; k < kGrid; ++k) {
        const int start[3] = {std::min(i, kTopCell), std::min(j, kTopCell), std::min(k, kTopCell)};
        progress("%s%03d-%03d-%03d", kProgressBack, 16 * i, 16 * j, 16 * k);

        Target target{};
        const double* wanted = setup.targets[lutcore::node_index(i, j, k)];
        for (int a = 0; a < 3; ++a) {
          target.colour[a] = wanted[a];
          target.weights[a] = setup.weighted_error ? wanted[a] : 1.0;
        }
        double result[6];
        if (SolveGridPoint(setup, target, result, start) < 0.0) continue;  // keeps the pre-fill
        const int node = Node33(i, j, k);
        std::copy(result, result + 3, out.first[node]);
        if (setup.two_passes) std::copy(result + 3, result + 6, out.second[node]);
      }
    }
  }
  progress("%s done!!    \n", kProgressBack);
  progress.text("OutCLUT算出完了\n");
  return 0;
}

}  // namespace quadrell
