#pragma once
// The system-wide lock of a serial port, shared by every process that uses the port: an
// exclusive open-file-description lock (fcntl F_OFD_SETLK) on the port's device itself.
//
// Only who may open the device for writing can take it, so no other user can spoil it the way a
// lock file in a shared folder can be spoilt (created first with a mode that shuts the others
// out, or held for good by anyone who can open it). The system frees it the moment its holder
// ends, however it ends, as an abandoned mutex is taken over. It is independent of the flock that
// makes an open port exclusive (platform/serial_port.h), so its holder opens the port as usual,
// and two PortLocks of one device exclude each other even in one process.
#include <string>

#include "platform/clock.h"
#include "platform/unique_fd.h"

namespace platform {

class PortLock {
 public:
  enum class Outcome {
    kLocked,    // this object holds the lock
    kHeld,      // another holder kept it (or the port is open exclusively) until the timeout
    kNoDevice,  // nothing to lock: the device is missing or cannot be opened (error() says why)
  };

  explicit PortLock(std::string device);
  PortLock(const PortLock&) = delete;
  PortLock& operator=(const PortLock&) = delete;

  // Takes the lock, trying again every kLockPollInterval (platform/file_lock.h) on `clock` until
  // `timeout` has passed; a timeout of zero tries once. kLocked at once when held already.
  Outcome try_lock_for(Clock& clock, Clock::Duration timeout);
  bool locked() const { return locked_; }
  const std::string& error() const { return error_; }

 private:
  // One attempt: opens the device when it is not open yet and sets the lock.
  Outcome try_once();

  std::string device_;
  std::string error_;
  UniqueFd fd_;
  bool locked_ = false;
};

}  // namespace platform
