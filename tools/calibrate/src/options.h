#pragma once
// The command line of calibrate.
#include <cstdint>
#include <string>
#include <vector>

#include "target_spaces.h"

namespace calibrate {

enum class HdrCurve { kNone = 0, kPq = 1, kHlg = 2 };

struct RunOptions {
  TargetSpace target = *find_target_space("srgb");
  int luminance = 120;  // cd/m2 of the target white
  double gamma = 2.2;   // tone-curve exponent written to the target file (no HDR curve)
  HdrCurve hdr = HdrCurve::kNone;
  uint32_t unit = 1;    // simulated unit of the virtual panel
  int retries = 2;      // retry passes after the initial LUT
  bool noise = false;   // instrument noise in every measurement
  std::string folder = "calibration";  // working folder; must be new or empty
};

struct ParsedOptions {
  bool help = false;
  RunOptions run;
};

inline constexpr int kMaxLuminance = 2000;  // the library refuses more
inline constexpr int kMaxRetries = 10;
inline constexpr double kMinGamma = 1.0, kMaxGamma = 3.0;

// Parses the arguments after the program name. False with `*error` set on a bad command line.
bool parse_options(const std::vector<std::string>& args, ParsedOptions* parsed, std::string* error);

std::string usage_text();

}  // namespace calibrate
