#pragma once
// Opening files for reading when they are ordinary files: a folder, a FIFO or a device (which
// may never end, or block the open itself) is refused the way a missing file is.
#include <cstdio>
#include <memory>
#include <string>

namespace platform {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using InputFile = std::unique_ptr<std::FILE, FileCloser>;

// Opens `path` for reading (binary; a link to a regular file is followed). Null when it is
// missing, unreadable or not a regular file. The open never blocks.
InputFile open_regular_file(const std::string& path);

// The whole content of a regular file; false (and `*content` unchanged) when it cannot be
// opened as one or a read fails.
bool read_regular_file(const std::string& path, std::string* content);

}  // namespace platform
