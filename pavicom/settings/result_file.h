#pragma once
// The result file "Pavicom.ini" in the user's own temporary folder: section [Pavicom] holds, under
// each result key ("power", "input", "model", ...), the last value stored under it, as text. The
// library never clears it; values of earlier commands stay until overwritten.
#include <string>
#include <string_view>

namespace pavicom {

inline constexpr char kResultFileName[] = "Pavicom.ini";
inline constexpr char kResultSection[] = "Pavicom";

// The result file's path; empty (with *error) when the user has no usable temporary folder
// (platform::user_temp_folder).
std::string result_file_path(std::string* error = nullptr);

// Writes `value` under `key` at once: the file is on disk when the call returns. The publication
// half of storing a result; the caller goes on whatever the outcome. False, with *error, when
// nothing was written: an empty key, no usable temporary folder, a key or value the file
// cannot hold (a line break), or a failed write.
bool publish_result(std::string_view key, std::string_view value, std::string* error = nullptr);

}  // namespace pavicom
