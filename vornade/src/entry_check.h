#pragma once
#include "vornade/cm_params.h"

namespace vornade {

enum Operation { kGenTarget = 1, kGenL3D = 2, kEvaluate = 3, kCubeCheck = 4, kCubeConvert = 5 };

// Result code of a null record, for every entry point (not part of the record checks).
constexpr int null_record_code(Operation op) { return -19 - 100 * op; }

// The common check run first by operations 1, 2, 3 and 5: 0 when the record may be used,
// otherwise -(100*op + k). Once the record names a data folder, that folder becomes the
// library's data folder, even if a later check fails.
int entry_check(const CM_Params* params, Operation op);

}  // namespace vornade
