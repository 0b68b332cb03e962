#pragma once
// Writing a whole file so that a reader never sees it half written.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What kept a file from being written: it could not be created (no folder, no permission, or
// its path cannot take a file), or not written in full (no space, a size limit).
enum class WriteFailure { kNone, kCreate, kWrite };

// Writes `content` to a new file beside `path` (created exclusively under a name of its own,
// so no link is followed), flushes it to disk and renames it over `path`. On failure nothing
// is left behind, `path` keeps what it held, `*error` (when given) says what failed,
// `*failure` (when given) which kind of failure it was, and the result is false.
//
// An existing file at `path` that the caller may not write, or that has no write bit at all
// (made read-only; root would otherwise replace it), is never replaced: kCreate. Where the
// folder takes no new file but `path` is an existing regular file the caller may write, it is
// written in place instead; a write that fails there puts the old content back as far as the
// system allows (kWrite).
bool write_file_atomically(const std::string& path, std::string_view content,
                           std::string* error = nullptr, WriteFailure* failure = nullptr);

struct FileToWrite {
  std::string path;
  std::string_view content;
};

// Writes files that belong together (a table and its setting): every file is written in full
// beside its path and flushed before the first is renamed into place, so a failure while
// writing (no folder, no permission, a read-only file among them, no space) leaves every path
// as it held. The renames then follow in order; one that fails leaves the files before it in
// place. Files that belong together are never written in place.
bool write_files_atomically(const std::vector<FileToWrite>& files, std::string* error = nullptr,
                            WriteFailure* failure = nullptr);

}  // namespace platform
