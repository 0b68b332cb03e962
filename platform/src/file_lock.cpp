#include "platform/file_lock.h"

#include <sys/file.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

bool lock_for(int fd, Clock& clock, Clock::Duration timeout, std::string* error) {
  const Clock::TimePoint deadline = clock.now() + timeout;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      if (error != nullptr) *error = std::strerror(errno);
      return false;
    }
    const Clock::TimePoint now = clock.now();
    if (now >= deadline) return false;
    clock.sleep_for(std::min<Clock::Duration>(kLockPollInterval,
                                              std::chrono::ceil<Clock::Duration>(deadline - now)));
  }
}

}  // namespace platform
