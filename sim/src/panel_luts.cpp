#include "sim/panel_luts.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "lutcore/grid17.h"
#include "lutcore/lut_image.h"

namespace sim {
namespace {

constexpr double kMaxCode = lutcore::kMaxCode;
constexpr int kLastCell = lutcore::kLevels - 2;  // 15

// A code limited to 0..4095; not-a-number counts as 0.
double limited(double code) { return code > 0.0 ? std::min(code, kMaxCode) : 0.0; }

// Grid cell and fraction of a code on one 3D-LUT axis: cells of 256 codes, the last of 255.
void grid_position(double code, int* cell, double* fraction) {
  const double c = limited(code);
  int i = static_cast<int>(c / 256.0);
  if (i > kLastCell) i = kLastCell;
  *cell = i;
  *fraction = (c - 256.0 * i) / (i < kLastCell ? 256.0 : 255.0);
}

}  // namespace

double apply_lut1d(const std::vector<LutEntry>& lut, int channel, double code) {
  constexpr int kLast = lutcore::kLut1DEntries - 1;
  if (lut.size() != static_cast<size_t>(lutcore::kLut1DEntries)) {
    throw std::invalid_argument("a 1D LUT has 1024 entries, not " + std::to_string(lut.size()));
  }
  const double x = limited(code) * kLast / kMaxCode;
  const int j = std::min(static_cast<int>(x), kLast - 1);
  const double f = x - j;
  return (1.0 - f) * lut[j][channel] + f * lut[j + 1][channel];
}

CodeTriple apply_lut3d(const std::vector<LutEntry>& lut, const CodeTriple& codes) {
  if (lut.size() != static_cast<size_t>(lutcore::kNodes)) {
    throw std::invalid_argument("a 3D LUT has 4913 entries, not " + std::to_string(lut.size()));
  }
  int cell[3];
  double f[3];
  for (int c = 0; c < 3; ++c) grid_position(codes[c], &cell[c], &f[c]);

  // Walk from the cell's low corner to its high corner along the axes in order of falling
  // fraction; the weights of the four corners visited are the differences of the fractions.
  int order[3] = {0, 1, 2};
  std::stable_sort(order, order + 3, [&f](int a, int b) { return f[a] > f[b]; });
  const double weight[4] = {1.0 - f[order[0]], f[order[0]] - f[order[1]],
                            f[order[1]] - f[order[2]], f[order[2]]};
  int corner[3] = {cell[0], cell[1], cell[2]};
  CodeTriple out{0.0, 0.0, 0.0};
  for (int step = 0; step < 4; ++step) {
    if (step > 0) ++corner[order[step - 1]];
    const LutEntry& node = lut[lutcore::node_index(corner[0], corner[1], corner[2])];
    for (int c = 0; c < 3; ++c) out[c] += weight[step] * node[c];
  }
  return out;
}

CodeTriple panel_codes(const PanelLuts& luts, const CodeTriple& drive) {
  CodeTriple codes = drive;
  if (!luts.lut1d.empty()) {
    for (int c = 0; c < 3; ++c) codes[c] = apply_lut1d(luts.lut1d, c, codes[c]);
  }
  if (!luts.lut3d.empty()) codes = apply_lut3d(luts.lut3d, codes);
  for (int c = 0; c < 3; ++c) {
    double code = limited(codes[c]);
    if (!luts.white_balance.empty()) code = limited(apply_lut1d(luts.white_balance, c, code));
    codes[c] = code * luts.gain[c];
  }
  return codes;
}

}  // namespace sim
