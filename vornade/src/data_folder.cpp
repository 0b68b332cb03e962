/*
 * Joins the folder text and a file name into a path, bounding the folder text and the result
 * alike.
 */
#include "data_folder.h"

#include <cstring>

namespace vornade {

// strnlen stops at the limit, so a longer text is cut, not rejected.
DataFolder::DataFolder(const char* folder) : folder_(folder, ::strnlen(folder, kMaxDataPath)) {}

std::string DataFolder::path(const std::string& name) const {
  if (name.empty()) return {};
  std::string path = folder_ + name;
  if (path.size() > kMaxDataPath) return {};
  return path;
}

}  // namespace vornade
