#pragma once
// Scale factors of the flow: every luminance ratio is checked before a table is multiplied
// by it, so that no infinite or not-a-number value reaches the device model.
#include "log.h"

namespace quadrell {

// numerator / denominator into `ratio`. False, after a log line naming `what`, when the
// denominator is not positive or the ratio is not finite.
bool luminance_ratio(const Log& log, double numerator, double denominator, const char* what,
                     double& ratio);

// Multiplies the first `count` rows of a table by `factor`. False, after a log line naming
// `what`, when a product leaves the finite range.
bool scale_table(const Log& log, double (*table)[3], int count, double factor, const char* what);

// True when every value of the first `count` rows is finite.
bool all_finite(const double (*table)[3], int count);

}  // namespace quadrell
