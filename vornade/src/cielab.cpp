#include "cielab.h"

#include <cmath>

namespace vornade {
namespace {

// Cube root above (6/29)^3, the linear segment below it (which also keeps zero and negative
// ratios finite).
double lab_f(double t) {
  return t >= 0.00885645168 ? std::cbrt(t) : (903.2962962963 * t + 16.0) / 116.0;
}

}  // namespace

Lab xyz_to_lab(const double xyz[3], const double white[3]) {
  const double fx = lab_f(xyz[0] / white[0]);
  const double fy = lab_f(xyz[1] / white[1]);
  const double fz = lab_f(xyz[2] / white[2]);
  return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double delta_e_ab(const Lab& p, const Lab& q) {
  const double dL = p.L - q.L, da = p.a - q.a, db = p.b - q.b;
  return std::sqrt(dL * dL + da * da + db * db);
}

}  // namespace vornade
