#include "platform/file_copy.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace platform {

bool copy_file(const std::string& from, const std::string& to) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_regular_file(from, ec)) return false;
  const std::string partial = to + ".partial";
  if (!fs::copy_file(from, partial, fs::copy_options::overwrite_existing, ec)) {
    fs::remove(partial, ec);
    return false;
  }
  if (std::rename(partial.c_str(), to.c_str()) != 0) {
    fs::remove(partial, ec);
    return false;
  }
  return true;
}

}  // namespace platform
