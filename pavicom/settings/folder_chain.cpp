#include "settings/folder_chain.h"

#include <sys/stat.h>

#include "platform/folder_access.h"

namespace pavicom {
namespace {

bool is_folder(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int CreateFolderChain(const std::string& path) {
  std::string target = path;
  while (target.size() > 1 && target.back() == '/') target.pop_back();
  const size_t last_slash = target.find_last_of('/');
  if (last_slash != std::string::npos && last_slash > 0) {
    const std::string parent = target.substr(0, last_slash);
    for (size_t slash = parent.find('/', 1);; slash = parent.find('/', slash + 1)) {
      const std::string prefix = parent.substr(0, slash);
      if (!is_folder(prefix)) ::mkdir(prefix.c_str(), 0777);
      if (slash == std::string::npos) break;
    }
  }
  if (!target.empty() && !is_folder(target) && ::mkdir(target.c_str(), 0777) == 0) {
    platform::give_everyone_full_access(target);
  }
  return is_folder(target) ? 0 : kGeneralFailure;
}

}  // namespace pavicom
