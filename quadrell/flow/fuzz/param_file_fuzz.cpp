// Parameter file reader on arbitrary text: accepted values must stay in their ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "param_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The record starts from the defaults, as in load_params, so the range check covers defaults and
  // parsed values together.
  struct_param param = quadrell::kDefaultParams;
  quadrell::parse_params(
      quadrell::TextSource(std::string_view(reinterpret_cast<const char*>(data), size)), param);
  // A NaN in th_cutoff or deltaCoefRetry1 fails its comparisons and so counts as out of range.
  const bool in_range = (param.CMPmode == 0 || param.CMPmode == 2) && param.thDEF >= 0 &&
                        param.coefA > 0 && param.coefB >= 0 && (param.NRM == 0 || param.NRM == 1) &&
                        (param.LAB == 0 || param.LAB == 1) && param.th_cutoff >= 0.0 &&
                        param.th_cutoff <= 1.0 && param.deltaCoefRetry1 >= 0.0 &&
                        param.deltaCoefRetry1 <= 1.0;
  // Aborting makes the fuzzer keep the input as a crash.
  if (!in_range) std::abort();
  return 0;
}
