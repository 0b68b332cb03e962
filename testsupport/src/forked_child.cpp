/*
 * Runs a function in a forked child and learns of its readiness through a pipe: the child writes
 * one byte, and the parent polls and reads it. If the child ends without writing, the pipe closes
 * and the read returns 0 instead.
 */
#include "testsupport/forked_child.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace testsupport {

ForkedChild::ForkedChild(std::function<int(const Ready& ready)> body) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const int write_fd = fds[1];
  child_ = platform::ChildProcess::run_function([&body, read_fd = fds[0], write_fd] {
    ::close(read_fd);
    try {
      return body([write_fd] {
        const char byte = 'r';
        while (::write(write_fd, &byte, 1) < 0 && errno == EINTR) {
        }
      });
    } catch (...) {
      // An exception ends the child with status 2 and does not leave the forked function.
      return 2;
    }
  });
  ::close(fds[1]);
  if (!child_.started()) {
    ::close(fds[0]);
    throw std::runtime_error("cannot start the child: " + child_.error());
  }
  ready_fd_ = fds[0];
}

ForkedChild::~ForkedChild() {
  kill();
  if (ready_fd_ >= 0) ::close(ready_fd_);
}

bool ForkedChild::wait_ready() {
  if (ready_fd_ < 0) return false;
  pollfd pfd{ready_fd_, POLLIN, 0};
  int n;
  // A wait interrupted by a signal starts again with the full ten seconds.
  while ((n = ::poll(&pfd, 1, 10000)) < 0 && errno == EINTR) {
  }
  if (n <= 0) return false;
  char byte = 0;
  ssize_t got;
  while ((got = ::read(ready_fd_, &byte, 1)) < 0 && errno == EINTR) {
  }
  // The byte is used up here, so a second call does not see the same signal again.
  return got == 1;
}

void ForkedChild::kill() { child_.stop(SIGKILL); }

int ForkedChild::wait() {
  const platform::ChildExit end = child_.wait();
  return end.exited() ? end.code : -1;
}

}  // namespace testsupport
