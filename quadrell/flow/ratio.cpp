#include "ratio.h"

#include <cmath>
#include <cstdio>

namespace quadrell {

bool luminance_ratio(double numerator, double denominator, const char* what, double& ratio) {
  if (!(denominator > 0.0)) {
    std::printf("%s: white luminance Y = %lf is not positive\n", what, denominator);
    return false;
  }
  ratio = numerator / denominator;
  if (!std::isfinite(ratio)) {
    std::printf("%s: scaling ratio out of range\n", what);
    return false;
  }
  return true;
}

bool scale_table(double (*table)[3], int count, double factor, const char* what) {
  for (int n = 0; n < count; ++n) {
    for (int c = 0; c < 3; ++c) table[n][c] *= factor;
  }
  if (all_finite(table, count)) return true;
  std::printf("%s: scaled values out of range\n", what);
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
