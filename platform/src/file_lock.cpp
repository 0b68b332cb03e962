/*
 * Takes an exclusive flock within a time limit by trying without blocking and sleeping on the
 * given clock between tries.
 */
#include "platform/file_lock.h"

#include <sys/file.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

bool poll_until(Clock& clock, Clock::Duration timeout, const std::function<bool()>& attempt) {
  const Clock::TimePoint deadline = clock.now() + timeout;
  for (;;) {
    // Trying comes before the deadline check, so a timeout of zero still gets one attempt.
    if (attempt()) return true;
    const Clock::TimePoint now = clock.now();
    if (now >= deadline) return false;
    // The last sleep is cut to the time left, so the wait is not stretched by a full interval.
    clock.sleep_for(std::min<Clock::Duration>(kLockPollInterval,
                                              std::chrono::ceil<Clock::Duration>(deadline - now)));
  }
}

bool lock_for(int fd, Clock& clock, Clock::Duration timeout, std::string* error) {
  bool refused = false;
  const bool locked = poll_until(clock, timeout, [&] {
    int rc;
    do {
      rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) return true;
    if (errno == EWOULDBLOCK) return false;
    refused = true;
    if (error != nullptr) *error = std::strerror(errno);
    // True only ends the polling here; `refused` makes lock_for return false.
    return true;  // no use waiting
  });
  return locked && !refused;
}

}  // namespace platform
