#pragma once
// Opening and reading text files the same way everywhere in the library.
#include <cstdio>
#include <string>

#include "platform/file_read.h"

namespace mirrowax {

// Opens `path` for reading. Null when it cannot be opened or is not a regular file: a folder,
// a FIFO or a device is refused as a missing file is (one would block, another never end).
inline platform::InputFile open_for_reading(const std::string& path) {
  return platform::open_regular_file(path);
}

// Reads the next line of `in` into `line` without its line end: LF, CR LF or a CR alone (so
// files with the line ends of any system read alike). False at the end of the input (or on a
// read error, which std::ferror then tells).
bool read_line(std::FILE* in, std::string& line);

}  // namespace mirrowax
