// Feeds arbitrary bytes to what calibrate reads back from other programs: the driver's output
// (its result block), the transfer program's result line, the patch window's first line and the
// working folder's number files. They must accept or reject, never
// crash; an accepted file holds only finite numbers.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "run/steps.h"
#include "devices/patch_window_process.h"
#include "devices/transfer_program.h"
#include "run/work_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)calibrate::parse_result_code(text);
  (void)calibrate::parse_transfer_result(text);
  if (const auto info = calibrate::parse_ready_line(text)) {
    if (info->width <= 0 || info->height <= 0 || info->bits < 1 || info->bits > 16) __builtin_trap();
  }
  std::vector<std::vector<double>> rows;
  std::string error;
  if (calibrate::parse_number_rows(text, "fuzz", &rows, &error)) {
    for (const std::vector<double>& row : rows) {
      if (row.empty()) __builtin_trap();
      for (const double v : row) {
        if (!std::isfinite(v)) __builtin_trap();
      }
    }
  }
  return 0;
}
