// Feeds arbitrary bytes to the reader of the simulated instrument's set-up: it must accept or
// reject, never crash, and what it accepts stays within the documented ranges.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "instrument_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  i1pro3::InstrumentConfig config;
  std::string error;
  if (!i1pro3::parse_instrument_config(bytes, &config, &error)) return 0;
  if (config.devices > 16 || config.calibration_lifetime_s > 31536000) __builtin_trap();
  for (const auto& fault : config.faults) {
    if (fault && fault->code == 0) __builtin_trap();
  }
  return 0;
}
