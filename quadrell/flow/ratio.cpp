/*
 * Computes a luminance ratio and applies factors to tables, reporting a bad divisor or a
 * non-finite result through the return value and the log.
 */
#include "ratio.h"

#include <cmath>

namespace quadrell {

bool luminance_ratio(const Log& log, double numerator, double denominator, const char* what,
                     double& ratio) {
  // The negated test also rejects a not-a-number denominator.
  if (!(denominator > 0.0)) {
    log("%s: white luminance Y = %lf is not positive\n", what, denominator);
    return false;
  }
  ratio = numerator / denominator;
  // A tiny positive denominator can still overflow the quotient; `ratio` has been overwritten by
  // then.
  if (!std::isfinite(ratio)) {
    log("%s: scaling ratio out of range\n", what);
    return false;
  }
  return true;
}

bool scale_table(const Log& log, double (*table)[3], int count, double factor, const char* what) {
  for (int n = 0; n < count; ++n) {
    for (int c = 0; c < 3; ++c) table[n][c] *= factor;
  }
  // Checked after the multiplication, so on failure the table stays scaled.
  if (all_finite(table, count)) return true;
  log("%s: scaled values out of range\n", what);
  return false;
}

bool all_finite(const double (*table)[3], int count) {
  for (int n = 0; n < count; ++n) {
    for (int c = 0; c < 3; ++c) {
      if (!std::isfinite(table[n][c])) return false;
    }
  }
  return true;
}

}  // namespace quadrell
