/*
 * Reduces reply text to a bare value or a number, working on the characters alone without the
 * session or the link.
 */
#include "commands/reply_text.h"

#include <climits>

namespace pavicom {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string CutAtControl(std::string_view text) {
  size_t end = 0;
  while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x20) ++end;
  return std::string(text.substr(0, end));
}

void TrimTrailingSpaces(std::string& text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
}

bool StripIdSuffix(std::string& text) {
  const size_t n = text.size();
  // The length test also keeps index n - 4 valid. "12  001" becomes "12", " 001" becomes empty and
  // "1001" stays whole.
  if (n <= 3 || text[n - 4] != ' ' || !is_digit(text[n - 3]) || !is_digit(text[n - 2]) ||
      !is_digit(text[n - 1])) {
    return false;
  }
  text.resize(n - 4);
  TrimTrailingSpaces(text);
  return true;
}

int LeadingNumber(std::string_view text) {
  const bool negative = !text.empty() && text[0] == '-';
  size_t at = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  long long value = 0;
  for (; at < text.size() && is_digit(text[at]); ++at) {
    // Digits stop being added once the value passes INT_MAX, so it reaches at most 21474836479 and
    // cannot overflow before the limits below apply.
    if (value <= INT_MAX) value = value * 10 + (text[at] - '0');
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

bool BeginsLikeNumber(std::string_view text) {
  return !text.empty() && (is_digit(text[0]) || text[0] == '-');
}

}  // namespace pavicom
