// CM_GenTarget: the colours the calibrated display shall show, for a standard colour space
// from the data folder or for custom primaries pulled into the display's gamut.
#include <algorithm>
#include <cmath>

#include "custom_targets.h"
#include "data_folder.h"
#include "entry_check.h"
#include "gamut_clip.h"
#include "lutcore/eval_grid.h"
#include "settings_readers.h"
#include "vornade/vornade.h"

namespace vornade {
namespace {

constexpr int kArrangementFailure = -182;

// The requested primaries must lie around the white point (12-bit units, margin 10).
bool primaries_arranged(const CM_Params& p) {
  return p.prim_x[0] >= p.prim_x[3] + 10 && p.prim_y[1] >= p.prim_y[3] + 10 &&
         p.prim_x[2] + 10 <= p.prim_x[3] && p.prim_y[2] + 10 <= p.prim_y[3];
}

uint16_t to_12bit(double value) {
  return static_cast<uint16_t>(std::clamp(std::floor(value * 4096.0 + 0.5), 0.0, 65535.0));
}

int standard_targets(CM_Params& p) {
  const int u = p.space_code % 10;
  const int r = ReadStdTargets(p.space_code, reinterpret_cast<double(*)[3]>(p.target3d),
                               reinterpret_cast<double(*)[3]>(p.eval_target));
  if (r < 0) return 10 * r - 130 - u;
  if (p.space_code == 17) {
    const double scale = p.target_luminance / 600.0;
    for (int i = 0; i < 3 * lutcore::kNodes; ++i) p.target3d[i] *= scale;
    for (int i = 0; i < 3 * lutcore::kEvalColours; ++i) p.eval_target[i] *= scale;
  }
  return 0;
}

int custom_space_targets(CM_Params& p) {
  if (!primaries_arranged(p)) return kArrangementFailure;
  uint16_t x[4], y[4];
  for (int i = 0; i < 4; ++i) x[i] = p.prim_x[i], y[i] = p.prim_y[i];

  // Pull red, green and blue into the display's gamut; without a readable Base3D the
  // requested primaries stay as they are.
  DisplayGamut gamut{};
  std::string lines[kSettingsLines];
  if (read_settings(lines) && ReadBase3D(data_path(lines[settings_line::kBase3D])) == 0 &&
      display_gamut_from_base3d(&gamut)) {
    for (int i = 0; i < 3; ++i) {
      const Chromaticity clipped = clip_to_gamut(gamut, {x[i] / 4096.0, y[i] / 4096.0});
      x[i] = to_12bit(clipped.x);
      y[i] = to_12bit(clipped.y);
    }
  }

  CustomSpace space{};
  Chromaticity* corners[4] = {&space.red, &space.green, &space.blue, &space.white};
  for (int i = 0; i < 4; ++i) *corners[i] = {x[i] / 4096.0, y[i] / 4096.0};
  space.white_luminance = p.target_luminance;
  if (!custom_targets(space, reinterpret_cast<double(*)[3]>(p.target3d),
                      reinterpret_cast<double(*)[3]>(p.eval_target))) {
    return kArrangementFailure;
  }
  return 0;
}

}  // namespace
}  // namespace vornade

int CM_GenTarget(CM_Params* params) {
  using namespace vornade;
  const int check = entry_check(params, kGenTarget);
  if (check != 0) return check;
  const int c = params->space_code;
  const bool standard = c % 10 > 0 && c < 20;
  return standard ? standard_targets(*params) : custom_space_targets(*params);
}
