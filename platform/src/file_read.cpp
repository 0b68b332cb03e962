#include "platform/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "fd_io.h"
#include "platform/unique_fd.h"

namespace platform {
namespace {

FileRead failed(std::string* error, const std::string& what) {
  if (error != nullptr) *error = what;
  return FileRead::kFailed;
}

// Opens `path` for reading when it is a regular file. The name is looked at first, so that a
// device is never opened (opening some has effects); the descriptor is checked again, as the
// name may have changed in between. O_NONBLOCK keeps the open of a fifo from waiting for a
// writer; it is cleared once the file is known to be regular.
UniqueFd open_regular(const std::string& path, Links links, FileRead* status, std::string* error) {
  *status = FileRead::kRead;
  struct stat st {};
  const int looked =
      links == Links::kRefuse ? ::lstat(path.c_str(), &st) : ::stat(path.c_str(), &st);
  if (looked != 0) {
    *status = errno == ENOENT ? FileRead::kMissing
                              : failed(error, "cannot open " + path + ": " + std::strerror(errno));
    return UniqueFd();
  }
  if (S_ISLNK(st.st_mode)) {
    *status = failed(error, path + " is a symbolic link");
    return UniqueFd();
  }
  if (!S_ISREG(st.st_mode)) {
    *status = failed(error, path + " is not a regular file");
    return UniqueFd();
  }
  int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  if (links == Links::kRefuse) flags |= O_NOFOLLOW;
  UniqueFd fd(::open(path.c_str(), flags));
  if (!fd) {
    if (errno == ENOENT) {
      *status = FileRead::kMissing;
    } else if (errno == ELOOP && links == Links::kRefuse) {
      *status = failed(error, path + " is a symbolic link");
    } else {
      *status = failed(error, "cannot open " + path + ": " + std::strerror(errno));
    }
    return UniqueFd();
  }
  const int fd_flags = ::fcntl(fd.get(), F_GETFL);
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || fd_flags < 0 ||
      ::fcntl(fd.get(), F_SETFL, fd_flags & ~O_NONBLOCK) != 0) {
    *status = failed(error, path + " is not a regular file");
    return UniqueFd();
  }
  return fd;
}

}  // namespace

FileRead read_regular_file(const std::string& path, Links links, std::string* content,
                           std::string* error) {
  content->clear();
  FileRead status = FileRead::kRead;
  const UniqueFd fd = open_regular(path, links, &status, error);
  if (!fd) return status;
  if (!detail::read_all(fd.get(), content)) {
    content->clear();
    return failed(error, "cannot read " + path + ": " + std::strerror(errno));
  }
  return FileRead::kRead;
}

InputFile open_regular_file(const std::string& path) {
  FileRead status = FileRead::kRead;
  UniqueFd fd = open_regular(path, Links::kFollow, &status, nullptr);
  if (!fd) return nullptr;
  std::FILE* file = ::fdopen(fd.get(), "rb");
  if (file != nullptr) fd.release();
  return InputFile(file);
}

}  // namespace platform
