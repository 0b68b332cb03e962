#pragma once
// A system-wide lock known by name, in place of a named mutex: every process on the machine
// that opens a lock of the same name shares it, whoever it runs as.
//
// Each name is one lock file in a shared lock folder: "/run/lock" when the process may write
// there, else "/tmp"; the environment variable PVS_LOCK_DIR, when set, names another folder (so
// that tests, or a site, keep their locks apart). The lock itself is flock(2) on that file: the
// system frees it the moment its holder ends, however it ends, as an abandoned mutex is taken
// over. Lock files stay in the folder after use (removing one would race with a process that
// has just opened it).
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace platform {

// The folder that holds the lock files, without a trailing '/'.
std::string lock_folder();

// The file name of the lock called `name`: letters, digits, '.' and '-' as they are, a space as
// '_', every other byte (and '_' itself) as %XX, then ".lock". Different names never share a
// file, and no name reaches outside the lock folder.
std::string lock_file_name(std::string_view name);

class NamedLock {
 public:
  // Opens (creating it when missing) the lock file of `name`; does not lock. The file is created
  // with mode 0666 whatever the umask, so that every user can open it later, and it is opened
  // with O_NOFOLLOW: a link planted in the shared folder is refused, never followed. When the
  // file cannot be opened, opened() is false and error() says why.
  explicit NamedLock(std::string_view name);
  // Unlocks and closes.
  ~NamedLock();
  NamedLock(NamedLock&& other) noexcept;
  NamedLock& operator=(NamedLock&& other) noexcept;
  NamedLock(const NamedLock&) = delete;
  NamedLock& operator=(const NamedLock&) = delete;

  bool opened() const { return fd_ >= 0; }
  bool locked() const { return locked_; }
  const std::string& error() const { return error_; }
  const std::string& path() const { return path_; }

  // Takes the lock, trying again every kLockPollInterval (platform/file_lock.h) on `clock`
  // until `timeout` has passed. A timeout of zero tries once. Another NamedLock of the same name excludes this one even in
  // the same process. False when the lock was not taken (or the file is not open); true at once
  // when this object holds it already.
  bool try_lock_for(Clock& clock, Clock::Duration timeout);
  // Releases the lock when held.
  void unlock();

 private:
  void close();

  std::string path_;
  std::string error_;
  int fd_ = -1;
  bool locked_ = false;
};

}  // namespace platform
