/*
 * Copies a file by reading it whole into memory and then handing it to the atomic writer, so a
 * source that cannot be read leaves the target untouched.
 */
#include "platform/file_copy.h"

#include "platform/atomic_file.h"
#include "platform/file_read.h"

namespace platform {

bool copy_file(const std::string& from, const std::string& to, CopyFailure* failure) {
  CopyFailure result = CopyFailure::kNone;
  std::string content;
  WriteFailure write = WriteFailure::kNone;
  if (read_regular_file(from, Links::kFollow, &content) != FileRead::kRead) {
    result = CopyFailure::kSource;
  } else if (!write_file_atomically(to, content, nullptr, &write)) {
    // Any write failure other than kCreate is reported as kWrite.
    result = write == WriteFailure::kCreate ? CopyFailure::kCreate : CopyFailure::kWrite;
  }
  if (failure != nullptr) *failure = result;
  return result == CopyFailure::kNone;
}

}  // namespace platform
