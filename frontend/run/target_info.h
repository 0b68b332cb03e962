#pragma once
// The target request of a run, "TargetInfomation.txt", as the front end writes it.
#include <string>

#include "run/options.h"

namespace calibrate {

inline constexpr int kPqClipLuminance = 1000;  // cd/m2
inline constexpr double kHlgSystemGamma = 1.2;

// The fourteen lines: primaries and white (x, y), luminance, PQ clip luminance, gamma, HLG
// gamma, HDR curve and colour-space code.
std::string target_info_text(const RunOptions& options);

}  // namespace calibrate
