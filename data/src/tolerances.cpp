/*
 * Turns an evaluation position and its unreachable difference into a tolerance.
 */
#include "tolerances.h"

#include <cmath>

#include "lutcore/eval_grid.h"

namespace datagen {

double base_tolerance(int position) {
  return position >= lutcore::kEvalBlackPosition ? kGreyTolerance : kColourTolerance;
}

double evaluation_tolerance(int position, double unreachable_delta_e) {
  // 0.42 gives ceil(4.2) / 10 = 0.5, so a colour position gets 4.5.
  const double extra = unreachable_delta_e < 0.05 ? 0.0 : std::ceil(unreachable_delta_e * 10.0) / 10.0;
  return base_tolerance(position) + extra;
}

}  // namespace datagen
