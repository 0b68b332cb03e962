/*
 * Opens or creates a regular file for appending, and writes text to descriptors.
 */
#include "platform/shared_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "fd_io.h"

namespace platform {

UniqueFd open_shared_append(const std::string& path) {
  // O_NONBLOCK makes a FIFO without a reader fail rather than wait.
  UniqueFd fd(::open(path.c_str(),
                     O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666));
  struct stat st {};
  if (fd && (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))) fd.reset();
  return fd;
}

bool write_text(int fd, std::string_view text) { return detail::write_all(fd, text); }

}  // namespace platform
