#include "entry_check.h"

#include "data_folder.h"

namespace vornade {
namespace {

bool space_code_rejected(int code) {
  if (code > 38) return true;
  switch (code) {
    case 9: case 10: case 19: case 24: case 25: case 26: case 27: case 28: case 29:
      return true;
    default:
      return false;
  }
}

// Field ranges of the custom codes (20 and above); a later failing test replaces an earlier.
int custom_field_check(const CM_Params& p, Operation op) {
  int k = 0;
  if (p.hdr_curve > 2) k = -11;
  for (int i = 0; i < 4; ++i) {
    if (p.prim_x[i] > 4095) k = -1;
  }
  for (int i = 0; i < 4; ++i) {
    if (p.prim_y[i] > 4095) k = -2;
  }
  if (p.target_luminance > 2000) k = -3;
  if (p.hdr_curve == 1 && p.clip_luminance > 2000) k = -4;
  if (p.hdr_curve == 0 && (p.gamma_x100 < 100 || p.gamma_x100 > 300)) k = -5;
  if (p.hdr_curve == 2 && op != kGenTarget && p.hlg_gamma_x100 > 300) k = -6;
  return k;
}

}  // namespace

int entry_check(const CM_Params* params, Operation op) {
  if (params == nullptr) return null_record_code(op);
  const CM_Params& p = *params;
  const int base = -100 * op;
  if (space_code_rejected(p.space_code)) return base - 16;
  if (p.data_folder == nullptr) return base - 22;
  set_data_folder(p.data_folder);

  int k = 0;
  if (op == kGenTarget || op == kGenL3D || op == kCubeConvert) {
    if (p.space_code >= 20) k = custom_field_check(p, op);
    if (p.target3d == nullptr) k = -32;
    if (p.eval_target == nullptr) return base - 39;
    if (k < 0) return base + k;
  }
  if (op == kGenL3D) {
    if (p.pass_flag < -1 || p.pass_flag > 1) k = -18;
    if (p.cur_lut[0] == nullptr) k = -30;
    if (p.out_lut[0] == nullptr) k = -34;
    if (p.opt_lut[0] == nullptr) k = -36;
    if (p.opt_spare[0] == nullptr) k = -37;
    if (p.meas_initial == nullptr && p.space_code % 10 != 8) k = -38;
    if (p.pass_flag == 0 && p.meas_current == nullptr) k = -31;
  }
  if (op == kCubeConvert) {
    if (p.cube_path_3d == nullptr) k = -21;
    if (p.cur_lut[0] == nullptr) k = -30;
    if (p.out_lut[0] == nullptr) k = -34;
    if (p.lut1d == nullptr) k = -35;
    if (p.opt_lut[0] == nullptr) k = -36;
    if (p.opt_spare[0] == nullptr) k = -37;
  }
  if (op == kGenL3D || op == kCubeConvert) {
    if (p.lut_image[0] == nullptr) k = -23;
    if (p.opt_image[0] == nullptr) return base - 24;
  }
  if (op == kEvaluate) {
    if (p.meas_current == nullptr) k = -38;
    if (p.eval_target == nullptr) k = -39;
    if (p.judge_ok == nullptr) k = -31;
    if (p.delta_e == nullptr) return base - 33;
  }
  return k < 0 ? base + k : 0;
}

}  // namespace vornade
