#pragma once
// Byte sources for the two text readers: a file, or text in memory (tests and fuzzing).
#include <cstdio>
#include <memory>
#include <string_view>

namespace quadrell {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Opens a file for reading in text mode. Null when the path is null, the file cannot be
// opened, or it is a directory (which opens on Linux but holds no text).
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
