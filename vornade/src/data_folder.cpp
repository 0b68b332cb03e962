#include "data_folder.h"

#include <cstring>

namespace vornade {
namespace {

std::string& folder_setting() {
  static std::string folder = "./dat/";
  return folder;
}

}  // namespace

void set_data_folder(const char* folder) {
  folder_setting().assign(folder, ::strnlen(folder, kMaxDataPath));
}

const std::string& data_folder() { return folder_setting(); }

std::string data_path(const std::string& name) {
  if (name.empty()) return {};
  std::string path = folder_setting() + name;
  if (path.size() > kMaxDataPath) return {};
  return path;
}

}  // namespace vornade
