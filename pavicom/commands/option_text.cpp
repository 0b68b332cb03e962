/*
 * Turns option text into numbers from 0 to below a caller's count. ParseOption cuts off the first
 * token and tries the keywords before the digits; ParsePair does this twice, using NextToken to
 * step past the first number. A refusal is -1 or an empty optional, so no half-read pair gets out.
 */
#include "commands/option_text.h"

#include "settings/text.h"

namespace pavicom {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string_view NextToken(std::string_view text, std::string& token, char delimiter,
                           bool spaceDelimits) {
  const char own = delimiter != 0 ? delimiter : ' ';
  auto delimits = [&](char c) { return c == '\t' || c == own || (spaceDelimits && c == ' '); };
  token.clear();
  size_t start = 0;
  while (start < text.size() && delimits(text[start])) ++start;
  size_t end = start;
  while (end < text.size() && !delimits(text[end])) ++end;
  if (end - start > kMaxToken) {
    // For a 300-character token the rest starts at its character 259, inside the same token.
    const size_t skip = start + kMaxToken + 1;
    return skip < text.size() ? text.substr(skip) : std::string_view();
  }
  token.assign(text.substr(start, end - start));
  if (end == text.size()) return {};
  size_t rest = end + 1;
  while (rest < text.size() && (text[rest] == ' ' || text[rest] == '\t')) ++rest;
  return text.substr(rest);
}

int ParseOption(std::string_view text, Keywords keywords, int count) {
  std::string token;
  NextToken(text, token, ',', true);
  for (int k = 0; k < keywords.count; ++k) {
    // A listed word at or past `count` is refused at once, without trying it as a number.
    if (equals_ignoring_case(token, keywords.words[k])) return k < count ? k : -1;
  }
  if (token.empty() || !is_digit(token[0])) return -1;
  long value = 0;
  for (const char c : token) {
    if (!is_digit(c)) break;
    value = value * 10 + (c - '0');
    // With count 101, "150" goes 1, 15, 150 and is refused at the last digit.
    if (value >= count) return -1;  // also keeps a long row of digits from overflowing
  }
  return static_cast<int>(value);
}

std::optional<OptionPair> ParsePair(std::string_view text, int count) {
  OptionPair pair;
  pair.x = ParseOption(text, {}, count);
  if (pair.x < 0) return std::nullopt;
  std::string token;
  pair.y = ParseOption(NextToken(text, token, ',', true), {}, count);
  if (pair.y < 0) return std::nullopt;
  return pair;
}

}  // namespace pavicom
