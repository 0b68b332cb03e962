// Entry points whose operations are still being built: they run their checks and then
// report that the operation is not available, so no caller mistakes them for a finished pass.
#include "entry_check.h"
#include "vornade/vornade.h"

namespace {
constexpr int kNotAvailable = -99;  // -299, -499, -599
}

int CM_GenL3D(CM_Params* params) {
  const int check = vornade::entry_check(params, vornade::kGenL3D);
  return check != 0 ? check : kNotAvailable - 200;
}

int CM_cube_CheckFile(CM_Params* params) {
  if (params == nullptr) return vornade::null_record_code(vornade::kCubeCheck);
  if (params->cube_path_3d == nullptr) return -421;
  if (params->cube_path_1d == nullptr) return -420;
  return kNotAvailable - 400;
}

int CM_cube_GenL1DL3D(CM_Params* params) {
  const int check = vornade::entry_check(params, vornade::kCubeConvert);
  return check != 0 ? check : kNotAvailable - 500;
}
