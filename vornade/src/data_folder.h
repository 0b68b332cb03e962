#pragma once
// The library's data folder: a process-wide setting that every call passing the entry check
// replaces with the caller's folder. Data paths are the folder text followed directly by a
// file name, so the folder ends in a path separator.
#include <string>

namespace vornade {

inline constexpr size_t kMaxDataPath = 511;

void set_data_folder(const char* folder);
const std::string& data_folder();

// Data folder + name. Empty when the result would exceed kMaxDataPath characters or the
// name is empty (a missing settings line): such a path names no file.
std::string data_path(const std::string& name);

}  // namespace vornade
