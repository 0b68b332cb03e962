#pragma once
#include <string>

namespace platform {

// Copies the file `from` over `to` (replacing it), the way a direct file copy does.
// The copy is written beside `to` first and renamed into place, so a failed copy never
// leaves a truncated target behind. Returns false when the copy could not be made.
bool copy_file(const std::string& from, const std::string& to);

}  // namespace platform
