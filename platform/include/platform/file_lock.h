#pragma once
// Waiting for an exclusive flock(2) on a descriptor, bounded and on an injected clock: the one
// wait that named locks and the profile writer's lock share.
#include <string>

#include "platform/clock.h"

namespace platform {

// How often a waiting lock_for looks again.
inline constexpr Clock::Duration kLockPollInterval{5};

// Takes an exclusive flock on `fd`, trying again every kLockPollInterval on `clock` until
// `timeout` has passed (a timeout of zero tries once). False when it was not taken; *error
// (may be null) is set only when the system refused the lock for a reason other than its being
// held.
bool lock_for(int fd, Clock& clock, Clock::Duration timeout, std::string* error);

}  // namespace platform
