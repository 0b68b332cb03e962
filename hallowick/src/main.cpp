// hallowick <folder>: opens the folder to every local user, and everything created in it
// later. Exit status always 0 and nothing printed, as the caller expects (it inspects the
// folder): a path that is no folder, or access that cannot be given, ends the program without a
// word. The one thing said, on standard error, is a refusal: the path leads through a symbolic
// link that someone other than root or the caller owns, and could have planted to have
// another folder opened.
#include <cstdio>
#include <string>

#include "command_line.h"
#include "platform/folder_access.h"
#include "platform/folder_walk.h"

int main(int argc, char** argv) {
  try {
    const std::string folder = hallowick::command_line_text(argc, argv);
    const platform::FolderWalk walk = platform::open_folder_through_trusted_links(folder);
    if (walk.folder) {
      platform::give_everyone_full_access(walk.folder.get(), folder);
    } else if (!walk.refusal.empty()) {
      std::fprintf(stderr, "hallowick: %s not opened to all users: %s\n", folder.c_str(), walk.refusal.c_str());
    }
  } catch (...) {
    // Out of memory: nothing was changed, and nothing is said.
  }
  return 0;
}
