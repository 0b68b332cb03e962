#include "platform/named_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "folder_paths.h"
#include "platform/file_lock.h"

namespace platform {
namespace {

bool is_plain_name_byte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-';
}

// Opens the lock file, creating it 0666 when missing. An existing file is opened without
// O_CREAT: in a sticky shared folder the system may refuse O_CREAT on another user's file.
// O_NONBLOCK keeps a fifo planted under the name from blocking the open; it is then refused as
// not a regular file.
int open_lock_file(const std::string& path, std::string* error) {
  constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
  for (int attempt = 0; attempt < 3; ++attempt) {
    int fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) {
      ::fchmod(fd, 0666);  // the umask narrowed the mode given to open
      return fd;
    }
    if (errno != EEXIST) break;
    fd = ::open(path.c_str(), kFlags);
    if (fd >= 0) {
      struct stat st {};
      if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return fd;
      ::close(fd);
      *error = "cannot use the lock file " + path + ": not a regular file";
      return -1;
    }
    if (errno != ENOENT) break;  // removed between the two opens: create it again
  }
  *error = "cannot open the lock file " + path + ": " +
           (errno == ELOOP ? std::string("it is a symbolic link") : std::strerror(errno));
  return -1;
}

}  // namespace

std::string lock_folder() {
  const std::string configured = detail::environment_value("PVS_LOCK_DIR");
  if (!configured.empty()) return detail::without_trailing_slashes(configured);
  if (::access("/run/lock", W_OK | X_OK) == 0) return "/run/lock";
  return "/tmp";
}

std::string lock_file_name(std::string_view name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string file;
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (is_plain_name_byte(c)) {
      file += ch;
    } else if (c == ' ') {
      file += '_';
    } else {
      file += '%';
      file += kHex[c >> 4];
      file += kHex[c & 0x0F];
    }
  }
  return file + ".lock";
}

NamedLock::NamedLock(std::string_view name) : path_(lock_folder() + "/" + lock_file_name(name)) {
  fd_ = open_lock_file(path_, &error_);
}

NamedLock::~NamedLock() { close(); }

NamedLock::NamedLock(NamedLock&& other) noexcept
    : path_(std::move(other.path_)),
      error_(std::move(other.error_)),
      fd_(std::exchange(other.fd_, -1)),
      locked_(std::exchange(other.locked_, false)) {}

NamedLock& NamedLock::operator=(NamedLock&& other) noexcept {
  if (this != &other) {
    close();
    path_ = std::move(other.path_);
    error_ = std::move(other.error_);
    fd_ = std::exchange(other.fd_, -1);
    locked_ = std::exchange(other.locked_, false);
  }
  return *this;
}

bool NamedLock::try_lock_for(Clock& clock, Clock::Duration timeout) {
  if (fd_ < 0) return false;
  if (locked_) return true;
  std::string why;
  locked_ = lock_for(fd_, clock, timeout, &why);
  if (!why.empty()) error_ = "cannot lock " + path_ + ": " + why;
  return locked_;
}

void NamedLock::unlock() {
  if (!locked_) return;
  ::flock(fd_, LOCK_UN);
  locked_ = false;
}

void NamedLock::close() {
  unlock();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace platform
