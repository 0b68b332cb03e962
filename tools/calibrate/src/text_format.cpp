/*
 * Turns numbers into fixed-decimal text and pads text with spaces to a column width.
 */
#include "text_format.h"

#include <cstdio>

namespace calibrate {

std::string fixed(double v, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

std::string right_aligned(const std::string& text, size_t width) {
  // Testing the size first keeps the unsigned subtraction from wrapping; text at or over the width
  // returns uncut.
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

std::string left_aligned(const std::string& text, size_t width) {
  return text.size() < width ? text + std::string(width - text.size(), ' ') : text;
}

}  // namespace calibrate
