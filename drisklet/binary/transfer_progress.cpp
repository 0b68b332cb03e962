#include "binary/transfer_progress.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "binary/frame.h"

namespace drisklet {
namespace {

// The descriptor the variable names, or -1 when it names none that may be used.
int progress_descriptor() {
  const char* text = std::getenv(kTransferProgressVariable);
  if (text == nullptr || *text == '\0') return -1;
  char* end = nullptr;
  errno = 0;
  const long fd = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || fd <= STDERR_FILENO || fd > 1024) return -1;
  return static_cast<int>(fd);
}

size_t frames(size_t bytes) { return (bytes + kMaxChunk - 1) / kMaxChunk; }

}  // namespace

void report_transfer_progress(size_t done, size_t total) {
  const int fd = progress_descriptor();
  if (fd < 0) return;
  char line[64];
  const int length = std::snprintf(line, sizeof line, "frame %zu of %zu\n", frames(done), frames(total));
  // A reader that is gone (a pipe without one would end the program with SIGPIPE) or a
  // descriptor that is not open costs the line, never the transfer.
  pollfd target{fd, POLLOUT, 0};
  if (::poll(&target, 1, 0) != 1 || (target.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return;
  if (length > 0) (void)!::write(fd, line, static_cast<size_t>(length));
}

}  // namespace drisklet
