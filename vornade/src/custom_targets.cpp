#include "custom_targets.h"

#include <algorithm>
#include <cmath>

#include "lutcore/eval_grid.h"
#include "lutcore/grid17.h"
#include "lutcore/matrix3.h"

namespace vornade {
namespace {

// Chromaticities are multiples of 1/4096, so a non-zero determinant (twice the area of the
// primaries' triangle) is at least 1/4096^2; anything far below is rounding noise of
// collinear primaries.
constexpr double kSingular = 1e-9;

// Solves m s = v with the chain's 3x3 inverse; false when m is singular.
bool solve3(const double m[3][3], const double v[3], double s[3]) {
  double inverse[3][3];
  if (!(std::abs(lutcore::Determinant3(m)) > kSingular) || lutcore::InvertMatrix3(m, inverse) < 0) {
    return false;
  }
  lutcore::Multiply3(inverse, v, s);
  return true;
}

}  // namespace

bool custom_targets(const CustomSpace& space, double (*target3d)[3], double (*eval_target)[3]) {
  const Chromaticity primaries[3] = {space.red, space.green, space.blue};
  const Chromaticity w = space.white;
  const double Y = space.white_luminance;
  const double white[3] = {w.x * Y / w.y, Y, (1.0 - w.x - w.y) * Y / w.y};

  double m[3][3];  // columns: (x, y, 1 - x - y) of red, green, blue
  for (int i = 0; i < 3; ++i) {
    m[0][i] = primaries[i].x;
    m[1][i] = primaries[i].y;
    m[2][i] = 1.0 - primaries[i].x - primaries[i].y;
  }
  double s[3];
  if (!solve3(m, white, s)) return false;
  double primary_xyz[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int c = 0; c < 3; ++c) primary_xyz[i][c] = s[i] * m[c][i];
  }

  double tone[lutcore::kLevels];
  for (int i = 0; i < lutcore::kLevels; ++i) tone[i] = std::min(1.0, std::pow(i / 16.0, 2.2));

  for (int n = 0; n < lutcore::kNodes; ++n) {
    const lutcore::Levels l = lutcore::node_levels(n);
    for (int c = 0; c < 3; ++c) {
      target3d[n][c] = tone[l.r] * primary_xyz[0][c] + tone[l.g] * primary_xyz[1][c] +
                       tone[l.b] * primary_xyz[2][c];
    }
    const int k = lutcore::eval_position(n);
    if (k >= 0) {
      for (int c = 0; c < 3; ++c) eval_target[k][c] = target3d[n][c];
    }
  }
  return true;
}

}  // namespace vornade
