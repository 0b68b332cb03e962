/*
 * Walks an argument list from a given position and hands out one option per call, matched by its
 * exact text against a table of specs. The first fault is kept and ends the walk: later calls
 * return nothing as well, and only the kept error tells a fault from the end of the arguments.
 */
#include "platform/command_line.h"

#include <algorithm>
#include <cstring>

namespace platform {

bool GivenOption::is(const char* name) const { return std::strcmp(spec->name, name) == 0; }

OptionReader::OptionReader(const std::vector<std::string>& args, size_t first, const OptionSpec* specs,
                           size_t count)
    : args_(args), at_(first), specs_(specs), count_(count) {}

std::optional<GivenOption> OptionReader::fail(OptionFault fault, const std::string& option) {
  error_ = OptionError{fault, option};
  return std::nullopt;
}

std::optional<GivenOption> OptionReader::next() {
  if (error_ || at_ >= args_.size()) return std::nullopt;
  const std::string& option = args_[at_++];
  const OptionSpec* const end = specs_ + count_;
  const OptionSpec* spec = std::find_if(specs_, end, [&option](const OptionSpec& s) { return option == s.name; });
  if (spec == end) return fail(OptionFault::kUnknown, option);
  if (!spec->repeatable) {
    // Options with the same counts_as share one key, so the second of them is refused as repeated
    // even though its own name came once.
    const std::string key = spec->counts_as != nullptr ? spec->counts_as : spec->name;
    if (std::find(seen_.begin(), seen_.end(), key) != seen_.end()) return fail(OptionFault::kRepeated, option);
    seen_.push_back(key);
  }
  GivenOption given{spec, std::string()};
  if (spec->value == OptionValue::kNone) return given;
  if (at_ >= args_.size()) return fail(OptionFault::kMissingValue, option);
  // The next argument is taken as the value whatever it looks like, even the name of another
  // option.
  given.value = args_[at_++];
  if (spec->value == OptionValue::kNonEmpty && given.value.empty()) return fail(OptionFault::kEmptyValue, option);
  return given;
}

}  // namespace platform
