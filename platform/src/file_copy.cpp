#include "platform/file_copy.h"

#include "platform/atomic_file.h"
#include "platform/regular_file.h"

namespace platform {

bool copy_file(const std::string& from, const std::string& to) {
  std::string content;
  return read_regular_file(from, &content) && write_file_atomically(to, content);
}

}  // namespace platform
