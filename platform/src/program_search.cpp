#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/child_process.h"

namespace platform {
namespace {

// The search list a shell uses when PATH is unset.
constexpr std::string_view kDefaultSearch = "/bin:/usr/bin";

bool executable_file(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<std::string> find_on_path(std::string_view name) {
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string_view::npos) return std::string(name);
  const char* const variable = std::getenv("PATH");
  std::string_view folders = variable != nullptr ? std::string_view(variable) : kDefaultSearch;
  for (;;) {
    const size_t colon = folders.find(':');
    const std::string_view folder = folders.substr(0, colon);
    // An empty entry is the working folder, as for a shell.
    std::string path = folder.empty() ? std::string(".") : std::string(folder);
    path.append("/").append(name);
    if (executable_file(path)) return path;
    if (colon == std::string_view::npos) return std::nullopt;
    folders.remove_prefix(colon + 1);
  }
}

}  // namespace platform
