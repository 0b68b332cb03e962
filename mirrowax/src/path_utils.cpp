// get_path_and_file, mkdir2, checkFileExistence: Windows-style path text on either separator.
#include "path_utils.h"

#include <filesystem>

#include "file_access.h"
#include "mirrowax/mirrowax.h"

namespace mirrowax {
namespace {

constexpr const char kSeparators[] = "\\/";

bool is_separator(char c) { return c == '\\' || c == '/'; }

// The dir part keeps its trailing separator, so dir + name + ext gives back the path:
// "a\b.c/d.txt" splits into "a\b.c/", "d" and ".txt". A name such as ".profile" is all extension.
// No output may be the same string as path, because dir is written before the others are cut from
// it.
void split_path(const std::string& path, std::string& dir, std::string& name, std::string& ext) {
  const size_t sep = path.find_last_of(kSeparators);
  const size_t dot = path.rfind('.');
  const size_t name_start = sep == std::string::npos ? 0 : sep + 1;
  dir = path.substr(0, name_start);
  // A dot before the last separator belongs to a folder name, not to the file's extension.
  const bool has_ext = dot != std::string::npos && dot >= name_start;
  name = path.substr(name_start, has_ext ? dot - name_start : std::string::npos);
  ext = has_ext ? path.substr(dot) : std::string();
}

void make_directories(const std::string& path) {
  const std::vector<std::string> chain = directory_chain(path);
  // A Windows network share has no meaning here: leave it alone.
  if (chain.empty() || chain.front().compare(0, 2, "//") == 0) return;
  // Parents come first in the chain, which matters because create_directory makes one level only.
  for (const std::string& dir : chain) {
    std::error_code ignored;
    // The status is that of a link itself, so a link with a missing target counts as existing.
    if (!std::filesystem::exists(std::filesystem::symlink_status(dir, ignored))) {
      std::filesystem::create_directory(dir, ignored);
    }
  }
}

}  // namespace

// Lists every folder from the outermost to the full path, with "/" as separator: "C:\x\\y" gives
// "C:", "C:/x", "C:/x/y". Empty pieces between separators are dropped, and a path without any
// component gives an empty chain.
std::vector<std::string> directory_chain(const std::string& path) {
  std::vector<std::string> components;
  size_t start = 0;
  while (start < path.size()) {
    size_t end = path.find_first_of(kSeparators, start);
    if (end == std::string::npos) end = path.size();
    if (end > start) components.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  std::string prefix;
  if (!path.empty() && is_separator(path[0])) {
    // Two leading separators are kept as "//", the mark by which make_directories recognises a
    // share.
    prefix = path.size() > 1 && is_separator(path[1]) ? "//" : "/";
  }
  std::vector<std::string> chain;
  for (size_t i = 0; i < components.size(); ++i) {
    prefix += (i == 0 ? "" : "/") + components[i];
    chain.push_back(prefix);
  }
  return chain;
}

}  // namespace mirrowax

void get_path_and_file(const std::string& path, std::string& dir, std::string& name,
                       std::string& ext) {
  try {
    mirrowax::split_path(path, dir, name, ext);
  } catch (...) {
    // Clearing all three avoids handing back a half-filled split.
    dir.clear();
    name.clear();
    ext.clear();
  }
}

void mkdir2(const std::string& path) {
  try {
    mirrowax::make_directories(path);
  } catch (...) {
    // Errors are not reported by design.
  }
}

int checkFileExistence(const std::string& path) {
  try {
    // The answer is whether the file opens for reading, so a folder gives 0 although it exists.
    return mirrowax::open_for_reading(path) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}
