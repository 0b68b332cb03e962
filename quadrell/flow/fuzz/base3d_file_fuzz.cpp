// Base3D reader on arbitrary text: never writes past the table, and a file it accepts
// holds only finite values.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base3d_file.h"

namespace {
double table[quadrell::kNodes][3];
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const quadrell::Base3DRead read = quadrell::parse_base3d(
      quadrell::TextSource(std::string_view(reinterpret_cast<const char*>(data), size)), table);
  if (read.status == quadrell::Base3DStatus::kOk) {
    for (const auto& node : table) {
      for (double v : node) {
        if (!std::isfinite(v)) std::abort();
      }
    }
  }
  return 0;
}
