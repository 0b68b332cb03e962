/*
 * Loops over read and write, since one call may move fewer bytes than asked.
 */
#include "fd_io.h"

#include <unistd.h>

#include <cerrno>

namespace platform::detail {

bool read_all(int fd, std::string* content) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // Pieces appended before a failing read stay in `*content`, so a caller that wants all or
    // nothing clears it, as read_regular_file does.
    content->append(buffer, static_cast<size_t>(n));
  }
}

bool write_all(int fd, std::string_view content) {
  const char* at = content.data();
  size_t left = content.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, at, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    at += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace platform::detail
