/*
 * Splits a descriptor's byte stream into lines within a time limit; bytes after a newline wait in
 * buffered_ for the next call.
 */
#include "platform/line_reader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

std::optional<std::string> LineReader::read_line(std::chrono::milliseconds limit) {
  using std::chrono::steady_clock;
  const steady_clock::time_point deadline = steady_clock::now() + limit;
  for (;;) {
    // Searched before the deadline and the descriptor are checked, so a buffered line comes back
    // even with a zero limit.
    const size_t end = buffered_.find('\n');
    if (end != std::string::npos) {
      std::string line = buffered_.substr(0, end);
      buffered_.erase(0, end + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady_clock::now());
    if (!fd_ || left.count() <= 0) return std::nullopt;
    pollfd entry{fd_.get(), POLLIN, 0};
    const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    char buffer[256];
    const ssize_t n = ::read(fd_.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // End of file or an error drops an unfinished last line, whereas a timeout keeps it for the
    // next call.
    if (n <= 0) {
      fd_.reset();
      buffered_.clear();
      return std::nullopt;
    }
    buffered_.append(buffer, static_cast<size_t>(n));
  }
}

}  // namespace platform
