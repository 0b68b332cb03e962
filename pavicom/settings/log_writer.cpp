#include "settings/log_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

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

// Rotates when needed and appends `line` in one write, so a line stays whole even when the lock
// could not be had.
void append_line(const LogLocation& location, std::string_view line) {
  // The folder is shared: the log is opened without following a link (platform/shared_file.h).
  platform::UniqueFd fd = platform::open_shared_append(location.file);
  if (!fd) return;
  if (size_of(fd) > location.limit_bytes) {
    fd.reset();
    const std::string old = location.file + kOldLogSuffix;
    ::unlink(old.c_str());
    ::rename(location.file.c_str(), old.c_str());
    fd = platform::open_shared_append(location.file);
    if (!fd) return;
  }
  platform::write_text(fd.get(), line);
}

// Holds the log lock for one line when it was had.
class LineLock {
 public:
  LineLock(std::optional<platform::NamedLock>& lock, platform::Clock& clock)
      : lock_(lock), held_(lock && lock->try_lock_for(clock, kLogLockWait)) {}
  ~LineLock() {
    if (held_) lock_->unlock();
  }
  LineLock(const LineLock&) = delete;
  LineLock& operator=(const LineLock&) = delete;

 private:
  std::optional<platform::NamedLock>& lock_;
  bool held_;
};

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
    lock_.emplace(kLogLockName);
    tag_ = "[" + platform::host_program_name() + "-" + std::to_string(::getpid()) + "]";
  } catch (...) {
    location_ = LogLocation{};  // out of memory: logging is off
  }
}

void LogWriter::write(int level, std::string_view text) noexcept {
  if (location_.folder.empty() || location_.file.empty()) return;
  try {
    const LineLock hold(lock_, clock_);
    append_line(location_, format_log_line(platform::local_time_now(), level, tag_, text));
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
