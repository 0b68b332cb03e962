#pragma once
// The rotating log "Pavicom.log", shared by every process that uses the library. Each line is
//
//   2021/06/23 06:28:30: Trace: [host-1234] text CR LF
//
// with the local time, the level word ("Trace" for level 0, "ERROR" for any other), and the file
// name of the host program's executable with the process ID. Writing never fails a command: a
// folder or file that cannot be used, a failed rotation or a lock not obtained only loses (or, in
// the last case, risks interleaving) lines.
#include <ctime>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "settings/log_level.h"
#include "settings/log_location.h"

namespace pavicom {

// The size test, the rotation and the append are one step under a flock on the log file itself.
// How long a line waits for that lock before it is appended without it (and without rotating):
// a line holds it for microseconds, so only someone who keeps the file locked makes it wait.
inline constexpr platform::Clock::Duration kLogLockWait{100};

// One log line, CR LF included.
std::string format_log_line(const std::tm& local_time, int level, std::string_view tag,
                            std::string_view text);

class LogWriter {
 public:
  // Reads the [Log] settings and prepares the folder. The clock times the wait for the lock.
  explicit LogWriter(platform::Clock& clock = platform::system_clock());
  LogWriter(const LogWriter&) = delete;
  LogWriter& operator=(const LogWriter&) = delete;

  // Appends one line. The file is opened for this line only, without following a link, locked
  // (waiting at most kLogLockWait, and after one such wait in vain only trying, until a line of
  // this writer has the lock again) and rotated first when it is larger than the limit: the
  // ".old" file is deleted, the log renamed to it and a new log begun.
  void write(int level, std::string_view text) noexcept;

  const LogLocation& location() const { return location_; }

 private:
  platform::Clock& clock_;
  LogLocation location_;
  bool lock_contended_ = false;  // the last line found the log locked for its whole wait
  std::string tag_;
};

// One line through a writer made for it: for messages that belong to no handle.
void log_once(int level, std::string_view text) noexcept;

}  // namespace pavicom
