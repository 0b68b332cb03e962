/*
 * Formats numbers through the platform's printf-style function and pads text with blanks.
 */
#include "report/text_format.h"

#include "platform/format.h"

namespace calibrate {

std::string fixed(double v, int decimals) { return platform::format("%.*f", decimals, v); }

// Text already `width` long or longer comes back uncut; the length counts bytes.
std::string right_aligned(const std::string& text, size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

std::string left_aligned(const std::string& text, size_t width) {
  return text.size() < width ? text + std::string(width - text.size(), ' ') : text;
}

}  // namespace calibrate
