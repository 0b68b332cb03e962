#include "platform/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

FileRead failed(std::string* error, const std::string& what) {
  if (error != nullptr) *error = what;
  return FileRead::kFailed;
}

}  // namespace

FileRead read_regular_file(const std::string& path, Links links, std::string* content,
                           std::string* error) {
  content->clear();
  int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
  if (links == Links::kRefuse) flags |= O_NOFOLLOW;
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) {
    if (errno == ENOENT) return FileRead::kMissing;
    if (errno == ELOOP && links == Links::kRefuse) {
      return failed(error, path + " is a symbolic link");
    }
    return failed(error, "cannot open " + path + ": " + std::strerror(errno));
  }
  struct stat st {};
  FileRead result = FileRead::kRead;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    result = failed(error, path + " is not a regular file");
  } else {
    char buffer[8192];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n > 0) {
        content->append(buffer, static_cast<size_t>(n));
      } else if (n == 0) {
        break;
      } else if (errno != EINTR) {
        content->clear();
        result = failed(error, "cannot read " + path + ": " + std::strerror(errno));
        break;
      }
    }
  }
  ::close(fd);
  return result;
}

}  // namespace platform
