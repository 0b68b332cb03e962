/*
 * Finds the running executable and its folder through /proc, and the file an address was loaded
 * from. For an address the dynamic linker is asked first; the kernel's mapping table answers when
 * that gives no absolute path.
 */
#include "platform/module_path.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace platform {

std::string executable_path() {
  std::vector<char> buffer(4096);
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  return std::string(buffer.data(), static_cast<size_t>(n));
}

std::string executable_dir() {
  const std::string path = executable_path();
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  return path.substr(0, slash + 1);
}

namespace {

// The file of the mapping that holds `address`, from the kernel's table of this process's
// mappings (whose paths are absolute).
std::string mapped_file_of(std::uintptr_t address) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    std::istringstream fields(line);
    std::string range, permissions, offset, device, inode, path;
    fields >> range >> permissions >> offset >> device >> inode;
    // Takes the rest of the line, since a path may contain spaces; an anonymous mapping leaves it
    // empty.
    std::getline(fields >> std::ws, path);
    unsigned long long begin = 0;
    unsigned long long end = 0;
    if (std::sscanf(range.c_str(), "%llx-%llx", &begin, &end) != 2) continue;
    // The end is exclusive; names such as [heap] are no file and give an empty result.
    if (address >= begin && address < end) return !path.empty() && path[0] == '/' ? path : "";
  }
  return {};
}

}  // namespace

std::string module_path_of(const void* address) {
  Dl_info info{};
  if (::dladdr(address, &info) != 0 && info.dli_fname != nullptr && info.dli_fname[0] == '/') {
    return info.dli_fname;
  }
  return mapped_file_of(reinterpret_cast<std::uintptr_t>(address));
}

}  // namespace platform
