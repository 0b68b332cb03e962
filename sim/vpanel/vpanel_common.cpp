/*
 * Helpers shared by the commands: reporting a failure with its exit code, and testing for a
 * folder.
 */
#include "vpanel_common.h"

#include <iostream>
#include <sys/stat.h>

namespace vpanel {

int fail(int code, const std::string& message) {
  std::cerr << "vpanel: " << message << "\n";
  return code;
}

// stat follows symbolic links, so a link to a directory counts; a failing stat gives false.
bool is_directory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace vpanel
