#pragma once
// Runs a program as a real child process and collects what it printed.
#include <string>
#include <vector>

namespace testsupport {

struct ProcessResult {
  int exit_status = -1;  // exit code, or -1 when the program did not exit normally
  std::string out;       // standard output
};

// Runs `program` with `args` (argv[1..]); standard error is left alone.
ProcessResult run_process(const std::string& program, const std::vector<std::string>& args);

}  // namespace testsupport
