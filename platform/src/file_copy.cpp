#include "platform/file_copy.h"

#include "platform/atomic_file.h"
#include "platform/regular_file.h"

namespace platform {

bool copy_file(const std::string& from, const std::string& to, CopyFailure* failure) {
  CopyFailure result = CopyFailure::kNone;
  std::string content;
  WriteFailure write = WriteFailure::kNone;
  if (!read_regular_file(from, &content)) {
    result = CopyFailure::kSource;
  } else if (!write_file_atomically(to, content, nullptr, &write)) {
    result = write == WriteFailure::kCreate ? CopyFailure::kCreate : CopyFailure::kWrite;
  }
  if (failure != nullptr) *failure = result;
  return result == CopyFailure::kNone;
}

}  // namespace platform
