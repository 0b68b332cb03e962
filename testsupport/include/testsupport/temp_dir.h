#pragma once
// A fresh temporary folder for one test, removed with everything in it when the object goes.
#include <string>
#include <vector>

namespace testsupport {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder, without a trailing separator.
  const std::string& path() const { return path_; }
  // path() + "/" + name.
  std::string file(const std::string& name) const;
  // Writes `content` to path() + "/" + name (creating sub-folders) and returns that path.
  std::string write(const std::string& name, const std::string& content) const;

 private:
  std::string path_;
};

// Whole contents of a file; empty when it cannot be read.
std::string read_file(const std::string& path);
// Writes `content` to `path`, replacing the file.
void write_file(const std::string& path, const std::string& content);
bool file_exists(const std::string& path);
// Names of the entries of a folder, sorted.
std::vector<std::string> list_dir(const std::string& path);

}  // namespace testsupport
