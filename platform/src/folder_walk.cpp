#include "platform/folder_walk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <utility>

#include "path_steps.h"

namespace platform {
namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

struct Walker {
  int links = 0;
  std::string refusal;

  // Walks `path` from the open folder `base` (shown to the user as `shown`); the folder reached,
  // or none.
  UniqueFd walk(UniqueFd base, std::string shown, const std::string& path) {
    if (!path.empty() && path[0] == '/') {
      base = UniqueFd(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
      shown = "/";
    }
    UniqueFd current = std::move(base);
    for (const std::string& name : detail::path_components(path)) {
      if (!current) break;
      shown = detail::joined(shown, name);
      current = step(std::move(current), shown, name);
    }
    return current;
  }

  // One component from the folder `from`: a folder, or a trusted link's target folder.
  UniqueFd step(UniqueFd from, const std::string& shown, const std::string& name) {
    detail::PathStep next = detail::open_step(from.get(), name);
    if (!next.fd) return {};
    if (S_ISDIR(next.st.st_mode)) return std::move(next.fd);
    if (!S_ISLNK(next.st.st_mode)) return {};
    if (!detail::owned_by_root_or_caller(next.st)) {
      refusal = "the symbolic link " + shown + " belongs to user " + std::to_string(next.st.st_uid) +
                ", neither root nor the caller";
      return {};
    }
    if (++links > kMaxLinks) {
      refusal = "more than " + std::to_string(kMaxLinks) + " symbolic links, the last " + shown;
      return {};
    }
    // The link read through the descriptor just checked, not again by its name.
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlinkat(next.fd.get(), "", target.data(), target.size());
    if (n <= 0 || static_cast<size_t>(n) >= target.size()) return {};
    target.resize(static_cast<size_t>(n));
    const std::string parent_shown = shown.substr(0, shown.size() - name.size());
    return walk(std::move(from), parent_shown, target);
  }
};

}  // namespace

FolderWalk open_folder_through_trusted_links(const std::string& path) {
  FolderWalk result;
  if (path.empty()) return result;
  Walker walker;
  result.folder = walker.walk(UniqueFd(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC)), "", path);
  result.refusal = std::move(walker.refusal);
  return result;
}

}  // namespace platform
