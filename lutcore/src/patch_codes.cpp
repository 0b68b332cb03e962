/*
 * Builds identity LUTs and the lists of patch colours as code triples. Everything on the 3D grid
 * goes from a node index through node_levels to level_code, so patches and identity LUT share the
 * same codes.
 */
#include "lutcore/patch_codes.h"

#include <cmath>

#include "lutcore/eval_grid.h"
#include "lutcore/grid17.h"
#include "lutcore/lut_image.h"

namespace lutcore {

std::vector<LutEntry> identity_lut1d() {
  std::vector<LutEntry> lut(kLut1DEntries);
  for (int j = 0; j < kLut1DEntries; ++j) {
    // Spreads the codes so that the last entry reaches kMaxCode: with 1024 entries and a top code
    // of 4095, entry 1 gives 4 and entry 512 gives 2050.
    const auto code = static_cast<uint16_t>(std::lround(j * static_cast<double>(kMaxCode) / (kLut1DEntries - 1)));
    lut[j] = {code, code, code};
  }
  return lut;
}

std::vector<LutEntry> identity_lut3d() {
  std::vector<LutEntry> lut(kNodes);
  for (int n = 0; n < kNodes; ++n) {
    const Levels l = node_levels(n);
    lut[n] = {static_cast<uint16_t>(level_code(l.r)),
              static_cast<uint16_t>(level_code(l.g)),
              static_cast<uint16_t>(level_code(l.b))};
  }
  return lut;
}

CodeTriple node_codes(int node) {
  const Levels l = node_levels(node);
  return {static_cast<double>(level_code(l.r)), static_cast<double>(level_code(l.g)),
          static_cast<double>(level_code(l.b))};
}

std::vector<CodeTriple> adjust_patches() {
  std::vector<CodeTriple> patches;
  for (int entry = 0; entry < kTestColours; ++entry) patches.push_back(node_codes(test_colour_node(entry)));
  return patches;
}

std::vector<CodeTriple> judge_patches() {
  std::vector<CodeTriple> patches;
  // Keeps the order of kEvalGridList, so eval_position(node) is also the index of that node's
  // patch here.
  for (int node : kEvalGridList) patches.push_back(node_codes(node));
  return patches;
}

}  // namespace lutcore
