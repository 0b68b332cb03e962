#pragma once
// Sets (or unsets) an environment variable for the life of the object and puts the previous
// value back afterwards, so that a test can point a program's folders somewhere of its own.
#include <optional>
#include <string>

namespace testsupport {

class ScopedEnv {
 public:
  // Sets `name` to `value`; std::nullopt removes it.
  ScopedEnv(std::string name, const std::optional<std::string>& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

}  // namespace testsupport
