#include "run/target_info.h"

#include <cmath>

#include "platform/format.h"

namespace calibrate {
namespace {

std::string real_line(double value) { return platform::format("%.6f\n", value); }

// The driver stores a gamma as the integer part of value * 100, so 2.3 written as "2.300000"
// would become 229 (the product falls just short of 230). Writing the hundredths asked for plus
// a millionth keeps the stored value the one asked for.
std::string hundredths_line(double value) {
  return real_line(std::round(value * 100.0) / 100.0 + 1e-6);
}

std::string int_line(int value) { return std::to_string(value) + "\n"; }

}  // namespace

std::string target_info_text(const RunOptions& options) {
  const TargetSpace& t = options.target;
  std::string text;
  for (const lutcore::Chromaticity& c : {t.red, t.green, t.blue, t.white}) {
    text += real_line(c.x) + real_line(c.y);
  }
  text += int_line(options.luminance);
  text += int_line(kPqClipLuminance);
  text += hundredths_line(options.gamma);
  text += hundredths_line(kHlgSystemGamma);
  text += int_line(static_cast<int>(options.hdr));
  text += int_line(t.space_code);
  return text;
}

}  // namespace calibrate
