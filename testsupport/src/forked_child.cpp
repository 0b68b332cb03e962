#include "testsupport/forked_child.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>

#include "process_parts.h"

namespace testsupport {

ForkedChild::ForkedChild(std::function<int(const Ready& ready)> body) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_ = ::fork();
  if (pid_ < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    throw std::runtime_error("fork failed");
  }
  if (pid_ == 0) {
    ::close(fds[0]);
    const int write_fd = fds[1];
    int status = 1;
    try {
      status = body([write_fd] {
        const char byte = 'r';
        while (::write(write_fd, &byte, 1) < 0 && errno == EINTR) {
        }
      });
    } catch (...) {
      status = 2;
    }
    ::_exit(status);
  }
  ::close(fds[1]);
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
  while ((n = ::poll(&pfd, 1, 10000)) < 0 && errno == EINTR) {
  }
  if (n <= 0) return false;
  char byte = 0;
  ssize_t got;
  while ((got = ::read(ready_fd_, &byte, 1)) < 0 && errno == EINTR) {
  }
  return got == 1;
}

void ForkedChild::kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  wait();
}

int ForkedChild::wait() {
  if (pid_ <= 0) return status_;
  const int raw = detail::wait_for_child(pid_);
  pid_ = -1;
  status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return status_;
}

}  // namespace testsupport
