#pragma once
// Whole reads and writes on a file descriptor (internal): EINTR is retried, short transfers
// go on until done.
#include <string>
#include <string_view>

namespace platform::detail {

// Appends everything from the descriptor's position to its end to `*content`; false on a
// read error (errno tells).
bool read_all(int fd, std::string* content);

// Writes all of `content` at the descriptor's position; false on a failure (errno tells).
bool write_all(int fd, std::string_view content);

}  // namespace platform::detail
