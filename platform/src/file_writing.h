#pragma once
// The pieces the file writers of this folder share (internal).
#include <string>
#include <string_view>

#include "platform/atomic_file.h"

namespace platform::detail {

// Sets `*error` (when given) to `what` and the system's reason; returns false.
bool fail(std::string* error, const std::string& what);

// True when `path` is a regular file that the caller may not write: no write permission for
// the caller, or no write bit at all (a file made read-only, which root's access would
// otherwise ignore). A missing file or a link (a rename replaces the link itself) is not.
bool is_read_only_file(const std::string& path);

// Writes `content` over the existing regular file `path` (no link followed), for a folder
// that takes no new file. On a failure to write, the old content is put back as far as the
// system allows. kNone on success; kCreate when the file cannot be opened for writing;
// kWrite when the new content could not be written in full.
WriteFailure write_in_place(const std::string& path, std::string_view content, std::string* error);

}  // namespace platform::detail
