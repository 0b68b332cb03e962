/*
 * Redirects descriptor 1 and keeps a duplicate of the old one to switch back to.
 */
#include "testsupport/silenced_stdout.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace testsupport {

SilencedStdout::SilencedStdout() {
  std::fflush(stdout);
  const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null_fd < 0) return;
  const int saved = ::dup(STDOUT_FILENO);
  // The duplicate is stored only after the switch worked, so the destructor restores nothing
  // otherwise.
  if (saved >= 0 && ::dup2(null_fd, STDOUT_FILENO) >= 0) {
    saved_fd_ = saved;
  } else if (saved >= 0) {
    ::close(saved);
  }
  ::close(null_fd);
}

SilencedStdout::~SilencedStdout() {
  if (saved_fd_ < 0) return;
  std::fflush(stdout);
  ::dup2(saved_fd_, STDOUT_FILENO);
  ::close(saved_fd_);
}

}  // namespace testsupport
