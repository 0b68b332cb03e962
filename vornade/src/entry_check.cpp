/*
 * Checks a record before an operation uses it and turns a failed test into that operation's result
 * code. Some tests return at once, while others only overwrite k, so the last of those to fail is
 * the one reported. The order of the tests therefore decides which code a caller sees when several
 * fields are wrong.
 */
#include "entry_check.h"

#include "space_code.h"

namespace vornade {
namespace {

// Field ranges of the custom codes (20 and above); a later failing test replaces an earlier.
int custom_field_check(const CM_Params& p, Operation op) {
  // For example, a prim_x of 5000 together with a target_luminance of 3000 reports kLuminance, as
  // that test comes later.
  int k = 0;
  if (p.hdr_curve > 2) k = check::kHdrCurve;
  for (int i = 0; i < 4; ++i) {
    if (p.prim_x[i] > 4095) k = check::kPrimaryX;
  }
  for (int i = 0; i < 4; ++i) {
    if (p.prim_y[i] > 4095) k = check::kPrimaryY;
  }
  if (p.target_luminance > 2000) k = check::kLuminance;
  // The clip luminance and both gamma fields are tested only under the curve that selects them, so
  // stale values under another curve pass.
  if (p.hdr_curve == 1 && p.clip_luminance > 2000) k = check::kClipLuminance;
  if (p.hdr_curve == 0 && (p.gamma_x100 < 100 || p.gamma_x100 > 300)) k = check::kGamma;
  if (p.hdr_curve == 2 && op != kGenTarget && p.hlg_gamma_x100 > 300) k = check::kHlgGamma;
  return k;
}

}  // namespace

// The null test comes first because everything after it reads through the pointer.
int entry_check(const CM_Params* params, Operation op) {
  if (params == nullptr) return null_record_code(op);
  const CM_Params& p = *params;
  const SpaceCode space{p.space_code};
  if (!space.valid()) return entry_code(op, check::kSpaceCode);
  if (p.data_folder == nullptr) return entry_code(op, check::kDataFolder);

  int k = 0;
  if (op == kGenTarget || op == kGenL3D || op == kCubeConvert) {
    if (space.custom_fields()) k = custom_field_check(p, op);
    if (p.target3d == nullptr) k = check::kTargetTable;
    if (p.eval_target == nullptr) return entry_code(op, check::kEvalTargets);
    // Leaving here keeps the table tests below from replacing a target or custom field code.
    if (k != 0) return entry_code(op, k);
  }
  if (op == kGenL3D) {
    if (p.pass_flag < -1 || p.pass_flag > 1) k = check::kPassFlag;
    if (p.cur_lut[0] == nullptr) k = check::kCurrentLut;
    if (p.out_lut[0] == nullptr) k = check::kOutputLut;
    if (p.opt_lut[0] == nullptr) k = check::kOptionLut;
    if (p.opt_spare[0] == nullptr) k = check::kOptionSpare;
    // The first measurement is demanded only for codes that need it, and the current one only when
    // pass_flag is 0.
    if (p.meas_initial == nullptr && space.needs_measurement()) k = check::kFirstMeasurement;
    if (p.pass_flag == 0 && p.meas_current == nullptr) k = check::kReMeasurement;
  }
  if (op == kCubeConvert) {
    if (p.cube_path_3d == nullptr) k = check::kCubePath3D;
    if (p.cur_lut[0] == nullptr) k = check::kCurrentLut;
    if (p.out_lut[0] == nullptr) k = check::kOutputLut;
    if (p.lut1d == nullptr) k = check::kLut1D;
    if (p.opt_lut[0] == nullptr) k = check::kOptionLut;
    if (p.opt_spare[0] == nullptr) k = check::kOptionSpare;
  }
  if (op == kGenL3D || op == kCubeConvert) {
    if (p.lut_image[0] == nullptr) k = check::kLutImage;
    // This return outranks whatever k holds from the tests above.
    if (p.opt_image[0] == nullptr) return entry_code(op, check::kOptionImage);
  }
  if (op == kEvaluate) {
    if (p.meas_current == nullptr) k = check::kEvalMeasurement;
    if (p.eval_target == nullptr) k = check::kEvalTargets;
    if (p.judge_ok == nullptr) k = check::kJudgeBytes;
    if (p.delta_e == nullptr) return entry_code(op, check::kDeltaE);
  }
  return k != 0 ? entry_code(op, k) : kOk;
}

}  // namespace vornade
