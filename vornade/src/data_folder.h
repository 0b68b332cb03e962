#pragma once
// The data folder of one call: the record's folder text, the paths of the data files in it,
// and the Base3D table the call has loaded from it. Data paths are the folder text followed
// directly by a file name, so the folder ends in a path separator.
#include <memory>
#include <string>

#include "base3d.h"

namespace vornade {

inline constexpr size_t kMaxDataPath = 511;

class DataFolder {
 public:
  // The folder text is taken with at most kMaxDataPath characters.
  explicit DataFolder(const char* folder);

  const std::string& folder() const { return folder_; }
  // Folder + name. Empty when the result would exceed kMaxDataPath characters or the name is
  // empty (a missing settings line): such a path names no file.
  std::string path(const std::string& name) const;

  // The Base3D table of this call: what the last ReadBase3D of the call left (zero before).
  const Base3DTable& base3d() const { return *base3d_; }
  Base3DTable& base3d() { return *base3d_; }

 private:
  std::string folder_;
  std::unique_ptr<Base3DTable> base3d_ = std::make_unique<Base3DTable>();
};

}  // namespace vornade
