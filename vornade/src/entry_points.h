#pragma once
// The five operations behind the exported CM_ entry points, with the services of the call
// passed in; each exported entry runs its operation inside an exception barrier.
#include "api_call.h"
#include "result_codes.h"
#include "vornade/cm_params.h"

namespace vornade {

int GenTarget(CM_Params* params, const Services& services);
int GenL3D(CM_Params* params, const Services& services);
int Evaluate(CM_Params* params, const Services& services);
int CubeCheckFile(CM_Params* params);
int CubeGenL1DL3D(CM_Params* params, const Services& services);

// Runs an operation; out of memory or any other exception becomes the library failure code
// of the operation, -(100*op + 29), and never leaves the library.
template <class Run>
int guarded(Operation op, Run run) noexcept {
  try {
    return run();
  } catch (...) {
    return entry_code(op, check::kLibraryFailure);
  }
}

}  // namespace vornade
