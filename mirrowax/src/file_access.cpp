#include "file_access.h"

#include <filesystem>

namespace mirrowax {

bool open_for_reading(const std::string& path, std::ifstream& in) {
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) return false;
  in.open(path, std::ios::binary);
  return in.is_open();
}

bool read_line(std::ifstream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  // getline has taken the line feed unless it met the end of the file first.
  if (!in.eof() && !line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

}  // namespace mirrowax
