#pragma once
// Reading a whole small file (settings, profile files) without surprises: only a regular file is
// read, so a fifo or a device put in its place cannot block or flood the reader.
#include <string>

namespace platform {

enum class FileRead {
  kRead,     // *content holds the whole file
  kMissing,  // no file of that name
  kFailed,   // there is something, but it cannot be read as a regular file; *error says why
};

enum class Links { kFollow, kRefuse };

// Reads the regular file `path` into *content. With Links::kRefuse a symbolic link at `path`
// (the last component) fails instead of being followed.
FileRead read_regular_file(const std::string& path, Links links, std::string* content,
                           std::string* error = nullptr);

}  // namespace platform
