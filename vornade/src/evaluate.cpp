// CM_Evaluate: judges a calibration by the colour difference dE*ab of each measured
// evaluation colour from its target, against a tolerance per colour.
#include "entry_check.h"
#include "entry_points.h"
#include "lutcore/cielab.h"
#include "lutcore/eval_grid.h"
#include "record_rows.h"
#include "settings_readers.h"

namespace vornade {

int Evaluate(CM_Params* params, const Services& services) {
  using lutcore::kEvalColours;
  const int check = entry_check(params, kEvaluate);
  if (check != kOk) return check;
  CM_Params& p = *params;
  const ApiCall call(p.data_folder, services);
  const Colours targets = colours(p.eval_target);
  const ConstColours measured = colours(p.meas_current);

  double tolerance[kEvalColours] = {};
  const int r = ReadJudgeRef(call.data, p.space_code, targets, tolerance);
  if (r == kReadSettingsFailed) return kEvalSettings;
  if (r < 0) return kEvalFile;

  const double* white = targets[lutcore::kEvalWhitePosition];
  // Every ratio divides by the white: all three must be positive for a finite result.
  if (!(white[0] > 0.0) || !(white[1] > 0.0) || !(white[2] > 0.0)) return kEvalWhite;

  int failures = 0;
  for (int k = 0; k < kEvalColours; ++k) {
    const double dE = lutcore::delta_e_ab(lutcore::xyz_to_lab(measured[k], white),
                                          lutcore::xyz_to_lab(targets[k], white));
    p.delta_e[k] = dE;
    const bool within = dE <= tolerance[k];
    p.judge_ok[k] = within ? 1 : 0;
    // Black is reported like every colour but never decides the verdict.
    if (!within && k != lutcore::kEvalBlackPosition) ++failures;
  }
  p.pass_flag = failures == 0 ? 1 : 0;
  return kOk;
}

}  // namespace vornade
