#pragma once
// The one Sdk of the process that the exported I1PRO3_ functions use: the real clock and the
// folder PVS_SIM_DIR names.
#include "sdk.h"

namespace i1pro3 {

Sdk& process_sdk();

// Forgets every device, option and failure: the SDK as a process loads it. For tests, which
// run many sessions in one process.
void reset_process_sdk();

}  // namespace i1pro3
