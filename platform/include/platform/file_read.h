#pragma once
// Reading files without surprises: only a regular file is opened, so a fifo or a device put in
// its place cannot block or flood the reader (nor is a device opened at all).
#include <cstdio>
#include <memory>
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

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using InputFile = std::unique_ptr<std::FILE, FileCloser>;

// Opens the regular file `path` (a link to one is followed) as a stream for reading, for
// readers that go through a file line by line. Null when it is missing, unreadable or not a
// regular file.
InputFile open_regular_file(const std::string& path);

}  // namespace platform
