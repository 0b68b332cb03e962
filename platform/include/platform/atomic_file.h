#pragma once
// Writing a whole file so that a reader never sees it half written.
#include <string>
#include <string_view>

namespace platform {

// Writes `content` to a new file beside `path`, flushes it to disk and renames it over `path`.
// On failure nothing is left behind, `path` keeps what it held, `*error` (when given) says
// what failed, and the result is false.
bool write_file_atomically(const std::string& path, std::string_view content,
                           std::string* error = nullptr);

}  // namespace platform
