#pragma once
// Waiting for a lock, bounded and on an injected clock: the one wait that port locks, the log
// lock and the profile writer's lock share.
#include <functional>
#include <string>

#include "platform/clock.h"

namespace platform {

// How often a waiting lock looks again.
inline constexpr Clock::Duration kLockPollInterval{5};

// Calls `attempt` until it returns true, every kLockPollInterval on `clock`, until `timeout` has
// passed (a timeout of zero calls it once). The last answer of `attempt`.
bool poll_until(Clock& clock, Clock::Duration timeout, const std::function<bool()>& attempt);

// Takes an exclusive flock on `fd`, polling as above. False when it was not taken; *error (may
// be null) is set only when the system refused the lock for a reason other than its being held.
bool lock_for(int fd, Clock& clock, Clock::Duration timeout, std::string* error);

}  // namespace platform
