#pragma once
#include "result_codes.h"
#include "vornade/cm_params.h"

namespace vornade {

// Result code of a null record, for every entry point (not part of the record checks).
constexpr int null_record_code(Operation op) { return entry_code(op, check::kNullRecord); }

// The common check run first by operations 1, 2, 3 and 5: 0 when the record may be used,
// otherwise -(100*op + k). It only reads the record.
int entry_check(const CM_Params* params, Operation op);

}  // namespace vornade
