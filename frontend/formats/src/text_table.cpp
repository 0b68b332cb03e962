/*
 * Supplies what the table readers share: trimming blanks, telling text from binary data, and
 * reading a whole regular file up to a size limit.
 */
#include "formats/text_table.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

namespace formats::text_table {

// Line feeds are not stripped; text of blanks alone gives an empty view.
std::string_view trim(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

bool looks_binary(std::string_view bytes) {
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    // Bytes from 0x80 up count as text here, so refusing them is left to the field parsers.
    if ((b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F) return true;
  }
  return false;
}

bool read_file(const std::string& path, const char* kind, std::string* bytes, std::string* error) {
  struct stat st {};
  // A failed stat is passed over, so that the open below reports the reason.
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    *error = path + " is not a file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  bytes->clear();
  char buffer[65536];
  // The last, short block puts the stream in a failed state but still delivers bytes, which gcount
  // shows.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes->append(buffer, static_cast<size_t>(in.gcount()));
    if (bytes->size() > kMaxFileBytes) {
      *error = path + " is too large for " + kind;
      return false;
    }
  }
  if (in.bad()) {
    *error = "cannot read " + path;
    return false;
  }
  return true;
}

}  // namespace formats::text_table
