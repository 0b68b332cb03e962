#pragma once
// Plain data shared by the search kernels: what one run of the search reads (tables and
// parameters), a position on the 17-node grid and the colour one grid point looks for.
#include "tables.h"

namespace quadrell::search {

inline constexpr int kTopCell = kGrid - 2;      // 15: the last cell of an axis
inline constexpr int kTopPosition = kGrid - 1;  // 16: absolute position of the last node

// A 17^3 colour table, entry (i*17 + j)*17 + k.
using Table = const double (*)[3];

enum class Strategy { kTristimulus, kLab };

struct NodeBlocks;

// Everything a search run reads, fixed for the whole run.
struct SearchSetup {
  Strategy strategy = Strategy::kTristimulus;
  bool two_passes = false;       // CMPmode 2: a second pass over the targets table
  double threshold = 0.0;        // thDEF: a first pass at or above it is followed by a second
  bool weighted_error = false;   // NRM: weigh the error by the target's own components
  Table device = nullptr;        // pass 1 walks the device model (InputTAB)
  Table targets = nullptr;       // pass 2 walks the targets (InputMFP)
  Table reference = nullptr;     // scaled reference model, always XYZ (RefBase3D)
  // The blocks of the device and targets tables for the nearest-node search, when built
  // (ClcTrans builds them once per run); without them that search looks at every node.
  const NodeBlocks* device_blocks = nullptr;
  const NodeBlocks* target_blocks = nullptr;
};

inline Table PassTable(const SearchSetup& setup, int pass) {
  return pass == 1 ? setup.device : setup.targets;
}

// A position along the three axes: cell 0..15 and fraction per axis. Fractions are in cell
// units while a position is searched and in code units (16 per cell, 15 in the last cell)
// once it is finished.
struct Position {
  int cell[3];
  double fraction[3];
};

// The colour one grid point looks for and the weights of its error measure.
struct Target {
  double colour[3];
  double weights[3];
};

}  // namespace quadrell::search
