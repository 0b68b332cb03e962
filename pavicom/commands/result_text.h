#pragma once
// The text one command produces: every value it reads or writes, each followed by ",". A
// handle owns one; it is emptied before every set or get and copied out by a get.
#include <string>
#include <string_view>

#include "link/serial_link.h"

namespace pavicom {

// A value goes in only while the text's length plus the value's length stays at most this, so
// that the text with its last "," and terminator fits kResultCapacity (12000) bytes.
inline constexpr size_t kResultTextLimit = kResultCapacity - 3;

class ResultText {
 public:
  void clear() { text_.clear(); }
  // Appends `value` and ","; false (and nothing appended) when it would pass the limit.
  bool append(std::string_view value);
  const std::string& text() const { return text_; }

  // Copies the text without its last "," into `out` (capacity bytes, terminator included; at
  // most what fits is copied). Nothing when out is null or capacity is 0.
  void copy_out(char* out, size_t capacity) const;

 private:
  std::string text_;
};

}  // namespace pavicom
