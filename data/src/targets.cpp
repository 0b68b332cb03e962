#include "targets.h"

#include <cmath>

#include "lutcore/grid17.h"

namespace datagen {

sim::Xyz space_white(const StandardSpace& space) {
  return sim::xyz_from_chromaticity(space.white, space.white_luminance);
}

std::vector<sim::Xyz> target_table(const StandardSpace& space) {
  sim::Mat3 m;
  sim::primaries_matrix(space.red, space.green, space.blue, space_white(space), &m);
  double level_linear[lutcore::kLevels];
  for (int i = 0; i < lutcore::kLevels; ++i) {
    level_linear[i] = std::pow(i / 16.0, space.gamma);
  }
  std::vector<sim::Xyz> table(lutcore::kNodes);
  for (int n = 0; n < lutcore::kNodes; ++n) {
    const lutcore::Levels l = lutcore::node_levels(n);
    const double linear[3] = {level_linear[l.r], level_linear[l.g], level_linear[l.b]};
    table[n] = sim::multiply(m, linear);
  }
  return table;
}

}  // namespace datagen
