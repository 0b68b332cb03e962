/*
 * Compares and converts text byte by byte, and finds or escapes the control characters that would
 * break a line. Escaping and detection share one test, is_line_control, so escaped text no longer
 * holds any of them.
 */
#include "settings/text.h"

#include <cctype>

namespace pavicom {

std::string upper(std::string_view text) {
  std::string out(text);
  // The cast matters: toupper is undefined for a negative char other than EOF.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  // With equal sizes, the prefix covers the whole text.
  return a.size() == b.size() && starts_with_ignoring_case(a, b);
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  // Keeps text[k] in range below; an empty prefix matches any text.
  if (text.size() < prefix.size()) return false;
  for (size_t k = 0; k < prefix.size(); ++k) {
    if (std::tolower(static_cast<unsigned char>(text[k])) !=
        std::tolower(static_cast<unsigned char>(prefix[k]))) {
      return false;
    }
  }
  return true;
}

namespace {

bool is_line_control(char ch) {
  // As a signed char, a byte from 0x80 up would be negative and count as below 0x20.
  const auto c = static_cast<unsigned char>(ch);
  return (c < 0x20 && c != '\t') || c == 0x7F;
}

}  // namespace

bool has_line_control(std::string_view text) {
  for (const char ch : text) {
    if (is_line_control(ch)) return true;
  }
  return false;
}

std::string escape_line_controls(std::string_view text) {
  if (!has_line_control(text)) return std::string(text);
  static const char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  for (const char ch : text) {
    if (!is_line_control(ch)) {
      escaped += ch;
      continue;
    }
    const auto c = static_cast<unsigned char>(ch);
    // High half first, then low: a line feed, 0x0A, becomes "\x0A".
    escaped.append("\\x").append(1, kHex[c >> 4]).append(1, kHex[c & 15]);
  }
  return escaped;
}

}  // namespace pavicom
