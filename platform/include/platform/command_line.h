#pragma once
// Command-line options read against a table of the options a program takes. The reader hands
// them out one by one in the order given and stops at the first fault, so that a program checks
// each value as it comes and reports the first problem of the line.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class OptionValue {
  kNone,      // a flag
  kAny,       // takes the next argument as its value, which may be empty
  kNonEmpty,  // takes the next argument, which must not be empty
};

struct OptionSpec {
  const char* name;  // as written on the line, "--unit" or "-h"
  OptionValue value;
  bool repeatable = false;  // may be given more than once (every one is handed out)
  // Counted as this option for repetition, so that two options that set the same thing
  // exclude each other; null: the option itself.
  const char* counts_as = nullptr;
};

struct GivenOption {
  const OptionSpec* spec;
  std::string value;  // empty for a flag
  bool is(const char* name) const;
};

enum class OptionFault { kUnknown, kMissingValue, kEmptyValue, kRepeated };

struct OptionError {
  OptionFault fault;
  std::string option;  // the argument at fault, as written
};

class OptionReader {
 public:
  // Reads `args` from index `first` against `specs` (the table must outlive the reader).
  template <size_t N>
  OptionReader(const std::vector<std::string>& args, size_t first, const OptionSpec (&specs)[N])
      : OptionReader(args, first, specs, N) {}
  OptionReader(const std::vector<std::string>& args, size_t first, const OptionSpec* specs, size_t count);

  // The next option given; none at the end of the line or at a fault, which error() tells.
  std::optional<GivenOption> next();
  const std::optional<OptionError>& error() const { return error_; }

 private:
  std::optional<GivenOption> fail(OptionFault fault, const std::string& option);

  const std::vector<std::string>& args_;
  size_t at_;
  const OptionSpec* specs_;
  size_t count_;
  std::vector<std::string> seen_;  // what the options that are not repeatable counted as
  std::optional<OptionError> error_;
};

}  // namespace platform
