// CM_GenTarget: the colours the calibrated display shall show, for a standard colour space
// from the data folder or for custom primaries pulled into the display's gamut.
#include <algorithm>
#include <cmath>

#include "custom_targets.h"
#include "entry_check.h"
#include "entry_points.h"
#include "gamut_clip.h"
#include "lutcore/eval_grid.h"
#include "record_rows.h"
#include "settings_readers.h"
#include "space_code.h"

namespace vornade {
namespace {

// The requested primaries must lie around the white point (12-bit units, margin 10).
bool primaries_arranged(const CM_Params& p) {
  return p.prim_x[0] >= p.prim_x[3] + 10 && p.prim_y[1] >= p.prim_y[3] + 10 &&
         p.prim_x[2] + 10 <= p.prim_x[3] && p.prim_y[2] + 10 <= p.prim_y[3];
}

uint16_t to_12bit(double value) {
  return static_cast<uint16_t>(std::clamp(std::floor(value * 4096.0 + 0.5), 0.0, 65535.0));
}

int standard_targets(ApiCall& call, CM_Params& p) {
  const SpaceCode space{p.space_code};
  const int r = ReadStdTargets(call.data, call.log, p.space_code, colours(p.target3d),
                               colours(p.eval_target));
  if (r < 0) return standard_file_code(r, space.standard_space());
  if (space.scaled_to_luminance()) {
    const double scale = p.target_luminance / 600.0;
    for (int i = 0; i < 3 * lutcore::kNodes; ++i) p.target3d[i] *= scale;
    for (int i = 0; i < 3 * lutcore::kEvalColours; ++i) p.eval_target[i] *= scale;
  }
  return kOk;
}

int custom_space_targets(ApiCall& call, CM_Params& p) {
  if (!primaries_arranged(p)) return kPrimariesNotAround;
  uint16_t x[4], y[4];
  for (int i = 0; i < 4; ++i) x[i] = p.prim_x[i], y[i] = p.prim_y[i];

  // Pull red, green and blue into the display's gamut; without a readable Base3D the
  // requested primaries stay as they are.
  DisplayGamut gamut{};
  std::string lines[kSettingsLines];
  if (read_settings(call.data, lines) &&
      ReadBase3D(call.data, call.data.path(lines[settings_line::kBase3D])) == 0 &&
      display_gamut_from_base3d(call.data.base3d(), &gamut)) {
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
  if (!custom_targets(space, colours(p.target3d), colours(p.eval_target))) {
    return kPrimariesNotAround;
  }
  return kOk;
}

}  // namespace

int GenTarget(CM_Params* params, const Services& services) {
  const int check = entry_check(params, kGenTarget);
  if (check != kOk) return check;
  ApiCall call(params->data_folder, services);
  return SpaceCode{params->space_code}.standard_targets() ? standard_targets(call, *params)
                                                          : custom_space_targets(call, *params);
}

}  // namespace vornade
