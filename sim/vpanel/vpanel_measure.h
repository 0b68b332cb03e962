#pragma once
#include "vpanel_args.h"

namespace vpanel {

enum ExitCode { kExitOk = 0, kExitUsage = 2, kExitBadInput = 3, kExitCannotWrite = 4 };

// Measures the virtual panel as `args` asks and writes the measurement file. Errors go to
// standard error; the result is the exit code.
int run_measure(const MeasureArgs& args);

}  // namespace vpanel
