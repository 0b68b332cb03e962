/*
 * Turns printf-style arguments into a std::string, with a second, exactly sized pass when the text
 * outgrows the stack buffer.
 */
#include "platform/format.h"

#include <cstdio>

namespace platform {

std::string format_list(const char* pattern, va_list args) {
  char line[256];
  va_list again;
  // The first vsnprintf uses up args, so the second needs its own copy.
  va_copy(again, args);
  const int length = std::vsnprintf(line, sizeof line, pattern, args);
  std::string text;
  if (length > 0 && static_cast<size_t>(length) < sizeof line) {
    text.assign(line, static_cast<size_t>(length));
  } else if (length > 0) {
    text.resize(static_cast<size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), pattern, again);
    text.pop_back();
  }
  va_end(again);
  return text;
}

std::string format(const char* pattern, ...) {
  va_list args;
  va_start(args, pattern);
  std::string text = format_list(pattern, args);
  va_end(args);
  return text;
}

}  // namespace platform
