/*
 * Holds a device by a write lock on its open descriptor, retried until a timeout. The descriptor
 * survives an attempt that finds the lock held, so the next one repeats only the lock call.
 */
#include "platform/port_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/file_lock.h"

namespace platform {

PortLock::PortLock(std::string device) : device_(std::move(device)) {}

PortLock::Outcome PortLock::try_once() {
  if (!fd_) {
    // Write access is what the lock asks of its holder. O_NONBLOCK: no wait for a carrier.
    int fd;
    do {
      fd = ::open(device_.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      if (errno == EBUSY) return Outcome::kHeld;  // open exclusively by another program
      error_ = device_.empty() ? "no device" : device_ + ": " + std::strerror(errno);
      return Outcome::kNoDevice;
    }
    fd_.reset(fd);
  }
  // Zeroed l_start and l_len span the whole file, and F_OFD_SETLK requires the zeroed l_pid.
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  int rc;
  do {
    // The lock belongs to the open file description, so closing a separately opened descriptor of
    // the device in this process does not release it.
    rc = ::fcntl(fd_.get(), F_OFD_SETLK, &whole);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    locked_ = true;
    return Outcome::kLocked;
  }
  if (errno == EAGAIN || errno == EACCES) return Outcome::kHeld;
  error_ = device_ + ": cannot be locked: " + std::strerror(errno);
  fd_.reset();
  return Outcome::kNoDevice;
}

PortLock::Outcome PortLock::try_lock_for(Clock& clock, Clock::Duration timeout) {
  if (locked_) return Outcome::kLocked;
  Outcome outcome = Outcome::kHeld;
  // Only kHeld is tried again; kNoDevice ends the wait just as kLocked does.
  poll_until(clock, timeout, [&] {
    outcome = try_once();
    return outcome != Outcome::kHeld;
  });
  return outcome;
}

}  // namespace platform
