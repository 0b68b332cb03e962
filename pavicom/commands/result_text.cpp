/*
 * Collects values in one comma-separated text bounded by kResultTextLimit; each stored comma
 * counts towards the next check, and copying out leaves off only the final one.
 */
#include "commands/result_text.h"

#include <algorithm>
#include <cstring>

namespace pavicom {

bool ResultText::append(std::string_view value) {
  if (text_.size() + value.size() > kResultTextLimit) return false;
  text_.append(value).append(",");
  return true;
}

void ResultText::copy_out(char* out, size_t capacity) const {
  if (out == nullptr || capacity == 0) return;
  size_t size = text_.size();
  if (size > 0 && text_[size - 1] == ',') --size;
  size = std::min(size, capacity - 1);
  std::memcpy(out, text_.data(), size);
  out[size] = '\0';
}

}  // namespace pavicom
