/*
 * Lists the grid nodes used for evaluation and finds a node's 0-based place in that list.
 */
#include "lutcore/eval_grid.h"

namespace lutcore {

// Not sorted: positions 44 and 45 (1-based) are in this order on purpose.
const int kEvalGridList[kEvalColours] = {
    12,   14,   16,   204,  216,  238,  252,  272,  620,  624,  626,  628,  716,  784,
    794,  818,  830,  852,  866,  1236, 1238, 1240, 1364, 1372, 1398, 1408, 1432, 1444,
    1852, 2012, 2022, 2348, 3468, 3480, 3504, 3514, 3540, 3548, 3672, 3674, 3676, 4046,
    4060, 4284, 4082, 4094, 4118, 4128, 4286, 4288, 4624, 4660, 4674, 4696, 4708, 4732,
    4742, 4898, 4900, 4902, 0,    614,  1228, 1842, 2456, 3070, 3684, 4298, 4912};

int eval_position(int node) {
  // The list is unsorted, so this scans it from the front: node 12 gives 0, node 4284 gives 43, an
  // unlisted node -1.
  for (int k = 0; k < kEvalColours; ++k) {
    if (kEvalGridList[k] == node) return k;
  }
  return -1;
}

}  // namespace lutcore
