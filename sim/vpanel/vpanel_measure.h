#pragma once
#include "vpanel_args.h"
#include "vpanel_common.h"

namespace vpanel {

// Measures the virtual panel as `args` asks and writes the measurement file. Errors go to
// standard error; the result is the exit code.
int run_measure(const MeasureArgs& args);

}  // namespace vpanel
