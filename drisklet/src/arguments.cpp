#include "arguments.h"

#include <string_view>

#include "platform/profile.h"

namespace drisklet {

Arguments parse_arguments(const std::vector<std::string>& args) {
  Arguments parsed;
  std::string* fields[] = {&parsed.mode, &parsed.port, &parsed.text, &parsed.type, &parsed.sub};
  for (size_t k = 0; k < args.size() && k < 5; ++k) *fields[k] = args[k];
  return parsed;
}

int leading_int(const std::string& text) {
  // Leading white space is skipped, as a C program's reading of a number skips it; the number
  // itself is read as a profile value's ("12abc" is 12, limited to the range of int).
  const size_t start = text.find_first_not_of(" \t\n\v\f\r");
  if (start == std::string::npos) return 0;
  return platform::profile_int(std::string_view(text).substr(start));
}

}  // namespace drisklet
