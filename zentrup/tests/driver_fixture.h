#pragma once
// Runs the real driver as the front end does: a copy of the program in a temporary folder,
// with a data folder of the test's own beside it and a working folder to run on.
#include <string>
#include <vector>

#include "testsupport/run_process.h"
#include "testsupport/temp_dir.h"

namespace zentrup_test {

class Driver {
 public:
  enum class DataFolder { kOwn, kBuild };
  // kOwn: a copy of the program beside an empty data folder of the test's own; kBuild: the
  // build's program with the data folder the build generates.
  explicit Driver(DataFolder data = DataFolder::kOwn);
  // The working folder and the data folder.
  const testsupport::TempDir& work() const { return work_; }
  std::string dat(const std::string& name = "") const { return root_.file("bin/dat/" + name); }
  void write_dat(const std::string& name, const std::string& text) const;

  // Runs the driver; `result` is the line after "ResultCode" (or a marker when missing).
  struct Run {
    testsupport::ProcessResult process;
    std::string result;
  };
  Run run(const std::vector<std::string>& args, const testsupport::ProcessOptions& options = {}) const;
  // Runs with the working folder as position 2 and returns the result code.
  int mode(int mode, const std::vector<std::string>& rest = {}) const;

 private:
  testsupport::TempDir root_;
  testsupport::TempDir work_;
  std::string program_;
};

// "TargetInfomation.txt" for custom code 20: sRGB primaries, D65 white, 100 cd/m2, gamma 2.2.
std::string srgb_target_info(int space_code = 20);
// `count` lines of "x,y,z" with the same numbers.
std::string xyz_lines(int count, double x, double y, double z);

}  // namespace zentrup_test
