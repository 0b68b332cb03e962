#pragma once
// Walking a path one component at a time without letting the kernel follow a link (internal):
// what the folder walk of the permission tool and the shared-folder chain share. Each decides
// for itself what a link or a folder of someone else's means.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/unique_fd.h"

namespace platform::detail {

// The components of `path` in order, empty ones and "." dropped (".." kept).
inline std::vector<std::string> path_components(const std::string& path) {
  std::vector<std::string> names;
  size_t begin = 0;
  while (begin < path.size()) {
    size_t end = path.find('/', begin);
    if (end == std::string::npos) end = path.size();
    std::string name = path.substr(begin, end - begin);
    if (!name.empty() && name != ".") names.push_back(std::move(name));
    begin = end + 1;
  }
  return names;
}

// `shown` (a path as the user is told it, possibly empty) with `name` as its next component.
inline std::string joined(const std::string& shown, const std::string& name) {
  return shown + (shown.empty() || shown.back() == '/' ? "" : "/") + name;
}

// Whether root or this process's effective user owns what `st` describes: nobody else can have
// put it there or replace it.
inline bool owned_by_root_or_caller(const struct stat& st) {
  return st.st_uid == 0 || st.st_uid == ::geteuid();
}

// One component below the open folder `parent`, opened as it is (O_PATH | O_NOFOLLOW: a link is
// opened itself, not followed) with what it is. `fd` is invalid, errno set, when it cannot be
// opened or looked at.
struct PathStep {
  UniqueFd fd;
  struct stat st {};
};
inline PathStep open_step(int parent, const std::string& name) {
  PathStep step;
  step.fd.reset(::openat(parent, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (step.fd && ::fstat(step.fd.get(), &step.st) != 0) {
    const int fstat_errno = errno;
    step.fd.reset();
    errno = fstat_errno;
  }
  return step;
}

}  // namespace platform::detail
