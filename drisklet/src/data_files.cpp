/*
 * Reads command files and set input through stdio and writes get output atomically. Both readers
 * refuse an empty path before opening anything. Command lines gather in a local list and reach the
 * caller only once the whole file has passed its checks.
 */
#include "data_files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

#include "platform/atomic_file.h"
#include "platform/file_read.h"

namespace drisklet {
namespace {

void trim_trailing_space(std::string* line) {
  // The cast matters: a negative char passed to isspace is undefined behaviour.
  while (!line->empty() && std::isspace(static_cast<unsigned char>(line->back()))) {
    line->pop_back();
  }
}

}  // namespace

bool read_command_file(const std::string& path, std::vector<std::string>* lines) {
  lines->clear();
  const platform::InputFile file = path.empty() ? nullptr : platform::open_regular_file(path);
  if (!file) return false;
  // One byte past the bound tells a file that is too long.
  std::string text(kMaxCommandFile + 1, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), file.get()));
  if (std::ferror(file.get()) || text.size() > kMaxCommandFile ||
      text.find('\0') != std::string::npos) {
    return false;
  }
  std::vector<std::string> read;
  for (size_t start = 0; start < text.size();) {
    // Without a further newline, find returns npos and min makes it the text's size. "a\n\nb"
    // gives "a", "" and "b"; "a\n" gives only "a", since start becomes 2 and ends the loop.
    const size_t end = std::min(text.find('\n', start), text.size());
    // Measured before trimming, so trailing blanks and a carriage return count towards the bound.
    if (end - start > kMaxCommandLine) return false;
    std::string line = text.substr(start, end - start);
    trim_trailing_space(&line);
    read.push_back(std::move(line));
    start = end + 1;
  }
  *lines = std::move(read);
  return true;
}

bool read_set_input(const std::string& path, uint8_t* buffer, size_t size, size_t* read) {
  const platform::InputFile file = path.empty() ? nullptr : platform::open_regular_file(path);
  if (!file) return false;
  *read = std::fread(buffer, 1, size, file.get());
  return !std::ferror(file.get());
}

bool write_get_output(const std::string& path, const uint8_t* bytes, size_t count) {
  return !path.empty() && platform::write_file_atomically(
                              path, std::string_view(reinterpret_cast<const char*>(bytes), count));
}

}  // namespace drisklet
