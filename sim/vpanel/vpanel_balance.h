#pragma once
#include "vpanel_args.h"
#include "vpanel_common.h"

namespace vpanel {

// Balances the unit to the grey ramp of "Target3D.txt" in the folder and writes the
// white-balance table there. Errors go to standard error; the result is the exit code.
int run_balance(const BalanceArgs& args);

}  // namespace vpanel
