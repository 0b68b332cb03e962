#pragma once
// The run's console log of tables: one entry per line, index first, only the first and the
// last entries of a table.
#include <cstdint>

#include "log.h"

namespace quadrell {

// Entries printed: indices below `head` and indices from `tail_from` up to count - 1.
struct LogRange {
  int head;
  int tail_from;

  bool logs(int index) const { return index < head || index >= tail_from; }
};

inline constexpr LogRange kLog4913 = {20, 4903};       // first 20, last 10
inline constexpr LogRange kLog4913Short = {10, 4904};  // first 10, last 9
inline constexpr LogRange kLog4913Lut = {20, 4904};    // first 20, last 9
inline constexpr LogRange kLog729 = {10, 719};         // first 10, last 10

// `format` takes the index and the three values: "%d : %.4lf, %.4lf, %.4lf\n" and the like.
void log_table(const Log& log, const double (*table)[3], int count, LogRange range,
               const char* format);
// `format` takes the index and three ints: "%d, %d, %d, %d\n" and the like.
void log_table(const Log& log, const uint16_t (*table)[3], int count, LogRange range,
               const char* format);

}  // namespace quadrell
