/*
 * Prints the head and tail rows of a table, with one overload for doubles and one for 12-bit
 * codes.
 */
#include "table_log.h"

namespace quadrell {

void log_table(const Log& log, const double (*table)[3], int count, LogRange range,
               const char* format) {
  // Saves walking the table when logging is off.
  if (!log.on()) return;
  for (int i = 0; i < count; ++i) {
    if (range.logs(i)) log(format, i, table[i][0], table[i][1], table[i][2]);
  }
}

void log_table(const Log& log, const uint16_t (*table)[3], int count, LogRange range,
               const char* format) {
  if (!log.on()) return;
  for (int i = 0; i < count; ++i) {
    if (range.logs(i)) {
      // Passed as int to match the %d in the formats.
      log(format, i, static_cast<int>(table[i][0]), static_cast<int>(table[i][1]),
          static_cast<int>(table[i][2]));
    }
  }
}

}  // namespace quadrell
