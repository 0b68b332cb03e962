#include "arguments.h"

#include <cctype>
#include <climits>

namespace drisklet {

Arguments parse_arguments(const std::vector<std::string>& args) {
  Arguments parsed;
  std::string* fields[] = {&parsed.mode, &parsed.port, &parsed.text, &parsed.type, &parsed.sub};
  for (size_t k = 0; k < args.size() && k < 5; ++k) *fields[k] = args[k];
  return parsed;
}

int leading_int(const std::string& text) {
  size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  long long value = 0;
  for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
    value = value * 10 + (text[at] - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  return static_cast<int>(value);
}

}  // namespace drisklet
