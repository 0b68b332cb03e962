/*
 * Builds a space's target colours by decoding the 17 signal levels once, then mixing each node's
 * three linear values through a matrix scaled to the space's white.
 */
#include "targets.h"

#include <cmath>

#include "lutcore/grid17.h"

namespace datagen {

using lutcore::Mat3;
using lutcore::Xyz;

Xyz space_white(const lutcore::StandardSpace& space) {
  return lutcore::xyz_from_chromaticity(space.white, space.white_luminance);
}

std::vector<Xyz> target_table(const lutcore::StandardSpace& space) {
  Mat3 m;
  lutcore::primaries_matrix(space.red, space.green, space.blue, space_white(space), &m);
  double level_linear[lutcore::kLevels];
  for (int i = 0; i < lutcore::kLevels; ++i) {
    // At gamma 2.2, level 8 gives 0.5^2.2, about 0.218.
    level_linear[i] = std::pow(i / 16.0, space.gamma);
  }
  std::vector<Xyz> table(lutcore::kNodes);
  for (int n = 0; n < lutcore::kNodes; ++n) {
    const lutcore::Levels l = lutcore::node_levels(n);
    const double linear[3] = {level_linear[l.r], level_linear[l.g], level_linear[l.b]};
    table[n] = lutcore::multiply(m, linear);
  }
  return table;
}

}  // namespace datagen
