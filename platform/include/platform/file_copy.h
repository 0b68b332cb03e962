#pragma once
#include <string>

namespace platform {

// What kept a copy from being made: the source could not be read (missing, not a regular
// file, a read error), the copy could not be created, or not written in full.
enum class CopyFailure { kNone, kSource, kCreate, kWrite };

// Copies the regular file `from` over `to` (replacing it), the way a direct file copy does.
// The copy is written as write_file_atomically writes (a new file of its own beside `to`,
// renamed into place when complete), so a failed copy never leaves a truncated target and
// never writes through a link planted beside it. The content passes through memory: meant
// for the working files of a run, not for files of gigabytes. Returns false when the copy
// could not be made, and then `*failure` (when given) says why.
bool copy_file(const std::string& from, const std::string& to, CopyFailure* failure = nullptr);

}  // namespace platform
