#include "binary/transfer_progress.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "binary/frame.h"
#include "platform/number_text.h"

namespace drisklet {
namespace {

// The descriptor the variable names, or -1 when it names none that may be used.
int progress_descriptor() {
  const char* text = std::getenv(kTransferProgressVariable);
  if (text == nullptr || *text == '\0') return -1;
  const std::optional<int64_t> fd = platform::read_integer(text, STDERR_FILENO + 1, 1024);
  return fd ? static_cast<int>(*fd) : -1;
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
