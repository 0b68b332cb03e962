#pragma once
// Folder paths as the environment and callers give them (internal).
#include <cstdlib>
#include <string>

namespace platform::detail {

// The value of the environment variable `name`; empty when it is unset (an empty variable
// counts as unset).
inline std::string environment_value(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// `path` without its trailing '/'s; "/" stays as it is.
inline std::string without_trailing_slashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace platform::detail
