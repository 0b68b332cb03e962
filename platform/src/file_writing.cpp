/*
 * Holds the checks and the fallback for writing a file through its own descriptor rather than by
 * replacing it. The old content is kept in memory during the write, so that it can be put back if
 * the new one does not go in.
 */
#include "file_writing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "fd_io.h"
#include "platform/unique_fd.h"

namespace platform::detail {
namespace {

// Makes `content` the whole of the file: written from the start, cut to its length, flushed.
bool replace_content(int fd, std::string_view content) {
  // The cut removes what is left of a longer old content: 3 bytes written over 10 would otherwise
  // leave 7 old ones behind.
  return ::lseek(fd, 0, SEEK_SET) == 0 && write_all(fd, content) &&
         ::ftruncate(fd, static_cast<off_t>(content.size())) == 0 && ::fsync(fd) == 0;
}

}  // namespace

bool fail(std::string* error, const std::string& what) {
  if (error != nullptr) *error = what + ": " + std::strerror(errno);
  return false;
}

bool is_read_only_file(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
         ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
}

WriteFailure write_in_place(const std::string& path, std::string_view content, std::string* error) {
  // Opened for reading too, because the old content is read through this same descriptor.
  const UniqueFd file(
      ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  struct stat st {};
  if (file.get() < 0 || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    // A file that opens but is not regular sets no errno of its own, and the message needs a
    // reason.
    if (file.get() >= 0) errno = EINVAL;
    fail(error, "cannot open " + path + " to write it in place");
    return WriteFailure::kCreate;
  }
  std::string old;
  if (!read_all(file.get(), &old)) {
    fail(error, "cannot read " + path + " before writing it in place");
    // Nothing has been written yet, so this still counts as kCreate.
    return WriteFailure::kCreate;
  }
  if (replace_content(file.get(), content)) return WriteFailure::kNone;
  // The message is made before the old content goes back, as those calls may change errno.
  fail(error, "cannot write " + path + " in place");
  replace_content(file.get(), old);  // best effort: what it held fitted before
  return WriteFailure::kWrite;
}

}  // namespace platform::detail
