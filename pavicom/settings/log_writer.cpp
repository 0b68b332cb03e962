#include "settings/log_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/file_lock.h"
#include "platform/local_time.h"
#include "platform/shared_file.h"
#include "platform/special_folders.h"
#include "platform/unique_fd.h"
#include "settings/text.h"

namespace pavicom {
namespace {

std::int64_t size_of(const platform::UniqueFd& fd) {
  struct stat st {};
  return ::fstat(fd.get(), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
}

// Whether `fd` is still the file at `path` (not moved aside by a rotation since it was opened).
bool is_file_at(const platform::UniqueFd& fd, const std::string& path) {
  struct stat opened {};
  struct stat named {};
  return ::fstat(fd.get(), &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

struct OpenLog {
  platform::UniqueFd fd;
  bool locked = false;
};

// Opens the log and locks it. The lock is the log file itself (flock), so nothing else in the
// shared folder can be planted or held in its place; a file another process rotated away while
// this one waited is let go and the new log opened. Unlocked (but open) when the lock is not
// had within `wait`.
OpenLog open_locked(const std::string& path, platform::Clock& clock,
                    platform::Clock::Duration wait) {
  constexpr int kAttempts = 3;
  OpenLog log;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    log.fd = platform::open_shared_append(path);
    if (!log.fd) return log;
    log.locked = platform::lock_for(log.fd.get(), clock, wait, nullptr);
    if (!log.locked || is_file_at(log.fd, path)) return log;
  }
  log.locked = false;  // rotated away again and again: append without the lock
  log.fd = platform::open_shared_append(path);
  return log;
}

// Appends `line` in one write, after rotating when the log is over its limit. Without the lock
// the line is only appended (a line stays whole on its own; a rotation needs the lock). Returns
// whether the lock was had.
bool append_line(const LogLocation& location, std::string_view line, platform::Clock& clock,
                 platform::Clock::Duration wait) {
  OpenLog log = open_locked(location.file, clock, wait);
  if (!log.fd) return true;  // no file: nobody held anything
  if (log.locked && size_of(log.fd) > location.limit_bytes) {
    // The old file stays locked until its descriptor goes, after the rename.
    const std::string old = location.file + kOldLogSuffix;
    ::unlink(old.c_str());
    ::rename(location.file.c_str(), old.c_str());
    log.fd = platform::open_shared_append(location.file);
    if (!log.fd) return true;
  }
  platform::write_text(log.fd.get(), line);
  return log.locked;
}

}  // namespace

std::string format_log_line(const std::tm& local_time, int level, std::string_view tag,
                            std::string_view text) {
  std::string line = platform::log_time_stamp(local_time);
  line.append(": ").append(level == kLogTrace ? "Trace" : "ERROR").append(": ");
  // A text with a line break of its own (a caller's command or name) stays one line.
  line.append(tag).append(" ").append(escape_line_controls(text)).append("\r\n");
  return line;
}

LogWriter::LogWriter(platform::Clock& clock) : clock_(clock) {
  try {
    location_ = prepare_log_location(read_log_settings());
    tag_ = "[" + platform::host_program_name() + "-" + std::to_string(::getpid()) + "]";
  } catch (...) {
    location_ = LogLocation{};  // out of memory: logging is off
  }
}

void LogWriter::write(int level, std::string_view text) noexcept {
  if (location_.folder.empty() || location_.file.empty()) return;
  try {
    // Once the lock stayed held for a whole wait, this writer's later lines only try it, so
    // that nobody holding the log file delays every line.
    const platform::Clock::Duration wait =
        lock_contended_ ? platform::Clock::Duration{0} : kLogLockWait;
    lock_contended_ = !append_line(
        location_, format_log_line(platform::local_time_now(), level, tag_, text), clock_, wait);
  } catch (...) {
    // out of memory: the line is lost
  }
}

void log_once(int level, std::string_view text) noexcept {
  try {
    LogWriter(platform::system_clock()).write(level, text);
  } catch (...) {
  }
}

}  // namespace pavicom
