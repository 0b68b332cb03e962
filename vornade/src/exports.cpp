// The exported entry points: each runs its operation with the standard services (log to
// standard output, the exported generator) inside the operation's exception barrier.
#include "entry_points.h"
#include "vornade/vornade.h"

namespace {

template <class Operation>
int with_standard_services(vornade::Operation op, Operation operation, CM_Params* params) {
  return vornade::guarded(op, [&] {
    const vornade::StandardServices standard;
    return operation(params, standard.services());
  });
}

}  // namespace

int CM_GenTarget(CM_Params* params) {
  return with_standard_services(vornade::kGenTarget, vornade::GenTarget, params);
}

int CM_GenL3D(CM_Params* params) {
  return with_standard_services(vornade::kGenL3D, vornade::GenL3D, params);
}

int CM_Evaluate(CM_Params* params) {
  return with_standard_services(vornade::kEvaluate, vornade::Evaluate, params);
}

int CM_cube_CheckFile(CM_Params* params) {
  return vornade::guarded(vornade::kCubeCheck, [params] { return vornade::CubeCheckFile(params); });
}

int CM_cube_GenL1DL3D(CM_Params* params) {
  return with_standard_services(vornade::kCubeConvert, vornade::CubeGenL1DL3D, params);
}
