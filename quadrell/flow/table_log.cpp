#include "table_log.h"

#include <cstdio>

namespace quadrell {
namespace {

bool logged(int index, LogRange range) { return index < range.head || index >= range.tail_from; }

}  // namespace

void log_table(const double (*table)[3], int count, LogRange range, const char* format) {
  for (int i = 0; i < count; ++i) {
    if (logged(i, range)) std::printf(format, i, table[i][0], table[i][1], table[i][2]);
  }
}

void log_table(const uint16_t (*table)[3], int count, LogRange range, const char* format) {
  for (int i = 0; i < count; ++i) {
    if (logged(i, range)) {
      std::printf(format, i, static_cast<int>(table[i][0]), static_cast<int>(table[i][1]),
                  static_cast<int>(table[i][2]));
    }
  }
}

}  // namespace quadrell
