// Feeds arbitrary bytes to the 3D and 1D LUT readers: they must accept or reject, never crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/lut_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<sim::LutEntry> lut;
  std::string error;
  if (sim::parse_lut3d(bytes, &lut, &error) && lut.size() != 4913) __builtin_trap();
  lut.clear();
  if (sim::parse_lut1d(bytes, &lut, &error) && lut.size() != 1024) __builtin_trap();
  return 0;
}
