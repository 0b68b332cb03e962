#pragma once
// Byte sources for the two text readers: a file, or text in memory (tests and fuzzing).
#include <cstdio>
#include <string_view>

#include "platform/file_read.h"

namespace quadrell {

using FileHandle = platform::InputFile;

// Opens a file for reading through the platform layer. Null when the path is null or names
// no regular file that can be read (a folder, a fifo or a device is refused, so that nothing
// blocks or floods the reader).
FileHandle open_for_reading(const char* path);

class TextSource {
 public:
  explicit TextSource(std::FILE* file) : file_(file) {}
  explicit TextSource(std::string_view text) : text_(text) {}

  // Next byte as an unsigned char value, or EOF at the end.
  int get() {
    if (file_ != nullptr) return std::getc(file_);
    if (pos_ >= text_.size()) return EOF;
    return static_cast<unsigned char>(text_[pos_++]);
  }

 private:
  std::FILE* file_ = nullptr;
  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace quadrell
