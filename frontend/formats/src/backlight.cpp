#include "formats/backlight.h"

#include <algorithm>
#include <charconv>

#include "platform/number_text.h"
#include "formats/text_table.h"

namespace formats {
namespace {

constexpr size_t kMaxLevelChars = 24;  // "0." and far more decimals than the control resolves

std::string quoted(std::string_view text) {
  return "\"" + std::string(text.substr(0, 40)) + (text.size() > 40 ? "...\"" : "\"");
}

}  // namespace

std::string format_backlight_level(double level) {
  char text[400];  // fixed notation of any double fits
  // With no precision given, to_chars writes the fewest digits that read back as the same double,
  // and the fixed format keeps 0.0001 from becoming 1e-04. It adds no terminating zero, hence the
  // end taken from r.ptr.
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, level, std::chars_format::fixed);
  return std::string(text, r.ptr);
}

std::string format_backlight(double level) { return format_backlight_level(level) + "\n"; }

bool parse_backlight_level(std::string_view text, double* level, std::string* error) {
  constexpr auto npos = std::string_view::npos;
  const bool plain = text.size() <= kMaxLevelChars && text.find_first_not_of("0123456789.") == npos &&
                     text.find_first_of("0123456789") != npos && std::count(text.begin(), text.end(), '.') <= 1;
  // Text that is not plain becomes 0.0, which the range test below refuses, so a bad form and a
  // bad value share one message.
  const double value = plain ? platform::read_real(text).value_or(0.0) : 0.0;
  if (!(value > 0.0 && value <= 1.0)) {
    *error = "expected a backlight level above 0 and at most 1 (for instance 0.1765), found " + quoted(text);
    return false;
  }
  *level = value;
  return true;
}

bool parse_backlight_file(std::string_view bytes, double* level, std::string* error) {
  if (text_table::looks_binary(bytes)) {
    *error = "not a one-line backlight level (" + std::to_string(bytes.size()) + " bytes of binary data)";
    return false;
  }
  const size_t end = bytes.find('\n');
  const std::string_view first = text_table::trim(bytes.substr(0, end));
  constexpr auto npos = std::string_view::npos;
  if (end != npos && bytes.substr(end + 1).find_first_not_of(" \t\r\n") != npos) {
    *error = "more than one line: expected the backlight level alone";
    return false;
  }
  double value = 0.0;
  if (!parse_backlight_level(first, &value, error)) {
    *error = "line 1: " + *error;
    return false;
  }
  *level = value;
  return true;
}

bool read_backlight_file(const std::string& path, double* level, std::string* error) {
  std::string bytes;
  if (!text_table::read_file(path, "a backlight file", &bytes, error)) return false;
  if (!parse_backlight_file(bytes, level, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

}  // namespace formats
