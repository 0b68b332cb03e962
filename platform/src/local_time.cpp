/*
 * Takes the current time in the local zone and prints broken-down times as log stamps.
 */
#include "platform/local_time.h"

#include <cstdio>

namespace platform {

std::tm local_time_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return local;
}

std::string log_time_stamp(const std::tm& t) {
  char text[80];
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as 2024/01.
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

}  // namespace platform
