/*
 * Sets environment variables and remembers each earlier value, so that the destructor can put the
 * environment back.
 */
#include "run/run_environment.h"

#include <cstdlib>

namespace calibrate {

RunEnvironment::~RunEnvironment() {
  // Last change first, so a name set twice ends with the value it had before the first set.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    if (it->second) {
      ::setenv(it->first.c_str(), it->second->c_str(), 1);
    } else {
      ::unsetenv(it->first.c_str());
    }
  }
}

void RunEnvironment::set(const std::string& name, const std::string& value) {
  const char* old = std::getenv(name.c_str());
  // Copied before setenv, which may change the string old points to.
  saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
  ::setenv(name.c_str(), value.c_str(), 1);
}

}  // namespace calibrate
