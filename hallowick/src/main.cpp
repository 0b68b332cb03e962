// hallowick <folder>: opens the folder to every local user, and everything created in it
// later. Silent, exit status always 0: a path that is no folder, or access that cannot be
// given, ends the program without a word, as the caller expects; it inspects the folder.
#include <sys/stat.h>

#include <string>

#include "command_line.h"
#include "platform/folder_access.h"

namespace {

bool is_directory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string folder = hallowick::command_line_text(argc, argv);
    if (is_directory(folder)) platform::give_everyone_full_access(folder);
  } catch (...) {
    // Out of memory: nothing was changed, and nothing is said.
  }
  return 0;
}
