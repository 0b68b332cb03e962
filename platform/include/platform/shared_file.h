#pragma once
// Files with fixed names in folders that other users can write (shared logs). Such a name is
// never followed through a symbolic link (a link planted there is refused) and only a regular
// file is used (a fifo planted there cannot block the writer).
#include <string>
#include <string_view>

#include "platform/unique_fd.h"

namespace platform {

// Opens `path` for appending, creating it with mode 0666 (less the umask, or as the folder's
// default ACL says) when missing. An invalid descriptor when it cannot be opened, is a link or
// is not a regular file.
UniqueFd open_shared_append(const std::string& path);

// Writes all of `text` to `fd`, retrying after a signal or a partial write. False when the
// system refused the rest.
bool write_text(int fd, std::string_view text);

}  // namespace platform
