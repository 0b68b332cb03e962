#include "settings/log_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/special_folders.h"
#include "platform/unique_fd.h"

namespace pavicom {
namespace {

// Opens the log for appending, creating it when missing. O_NOFOLLOW: the folder is shared, so a
// link planted under the log's name is refused, never followed; O_NONBLOCK and the regular-file
// check do the same for a fifo.
platform::UniqueFd open_log(const std::string& path) {
  platform::UniqueFd fd(::open(
      path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666));
  struct stat st {};
  if (fd && (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))) fd.reset();
  return fd;
}

std::int64_t size_of(const platform::UniqueFd& fd) {
  struct stat st {};
  return ::fstat(fd.get(), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
}

void write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

// Rotates when needed and appends `line` in one write, so a line stays whole even when the lock
// could not be had.
void append_line(const LogLocation& location, std::string_view line) {
  platform::UniqueFd fd = open_log(location.file);
  if (!fd) return;
  if (size_of(fd) > location.limit_bytes) {
    fd.reset();
    const std::string old = location.file + kOldLogSuffix;
    ::unlink(old.c_str());
    ::rename(location.file.c_str(), old.c_str());
    fd = open_log(location.file);
    if (!fd) return;
  }
  write_all(fd.get(), line);
}

std::tm local_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return local;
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
  char prefix[64];
  std::snprintf(prefix, sizeof prefix,
                "%04d/%02d/%02d %02d:%02d:%02d: %s: ", local_time.tm_year + 1900,
                local_time.tm_mon + 1, local_time.tm_mday, local_time.tm_hour, local_time.tm_min,
                local_time.tm_sec, level == kLogTrace ? "Trace" : "ERROR");
  std::string line = prefix;
  line.append(tag).append(" ").append(text).append("\r\n");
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
    append_line(location_, format_log_line(local_now(), level, tag_, text));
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
