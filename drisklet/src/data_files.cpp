#include "data_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/atomic_file.h"
#include "platform/unique_fd.h"

namespace drisklet {

bool read_set_input(const std::string& path, uint8_t* buffer, size_t size, size_t* read) {
  const platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat st {};
  if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  size_t count = 0;
  while (count < size) {
    const ssize_t n = ::read(fd.get(), buffer + count, size - count);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    count += static_cast<size_t>(n);
  }
  *read = count;
  return true;
}

bool write_get_output(const std::string& path, const uint8_t* bytes, size_t count) {
  return !path.empty() && platform::write_file_atomically(
                              path, std::string_view(reinterpret_cast<const char*>(bytes), count));
}

}  // namespace drisklet
