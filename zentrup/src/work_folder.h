#pragma once
// Paths of the files of one run's working folder.
#include <string>

#include "zentrup/text_files.h"

namespace zentrup {

class WorkFolder {
 public:
  // Paths are limited to 519 characters: a longer one names no file.
  static constexpr size_t kMaxPath = 519;

  // An empty folder (missing on the command line) names no file at all.
  explicit WorkFolder(std::string folder) : folder_(std::move(folder)) {}

  // folder + "/" + name; empty when there is no folder or the path would be too long.
  std::string file(const std::string& name) const;

  // Copies one file of the folder over another. kCannotCreate when the copy cannot be
  // created (or there is no path for it), kWriteFailed when it cannot be written in full or
  // the source cannot be read.
  WriteStatus copy(const std::string& from_name, const std::string& to_name) const;

 private:
  std::string folder_;
};

}  // namespace zentrup
