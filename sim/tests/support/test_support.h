#pragma once
// Helpers for tests that run programs and use files: a temporary folder removed afterwards and
// a program run as a real process with its output captured.
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

// A fresh, empty folder under the system's temporary folder, removed with everything in it.
class TempFolder {
 public:
  explicit TempFolder(const std::string& tag);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

struct RunResult {
  int exit_code = -1;  // -1 when the program could not be started or did not exit normally
  std::string out, err;
};

// Runs `program` with `args`; standard output and error are captured through files in `scratch`.
RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const TempFolder& scratch);

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& content);
size_t count_entries(const std::string& folder);

}  // namespace test_support
