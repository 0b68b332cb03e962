#pragma once
// The run's own files and folders, written or made as a step needs them: a failure stops the
// step (StepFailed) with what the system said.
#include <string>
#include <string_view>
#include <vector>

#include "platform/atomic_file.h"

namespace calibrate {

// Writes `content` to `path` whole (platform::write_file_atomically).
void write_file_or_fail(const std::string& step, const std::string& path, std::string_view content);

// Files that belong together, all or none (platform::write_files_atomically).
void write_files_or_fail(const std::string& step, const std::vector<platform::FileToWrite>& files);

// Creates the folder `path` unless it is there already.
void make_folder_or_fail(const std::string& step, const std::string& path);

}  // namespace calibrate
