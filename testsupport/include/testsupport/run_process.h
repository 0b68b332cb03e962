#pragma once
// Runs a program as a real child process and collects what it printed.
#include <string>
#include <vector>

namespace testsupport {

struct ProcessResult {
  int exit_status = -1;  // exit code, or -1 when the program did not start or exit normally
  std::string out;       // standard output
  std::string err;       // standard error
};

struct ProcessOptions {
  // When non-zero, the child may write files of at most this many bytes (RLIMIT_FSIZE, as
  // `ulimit -f` sets it): a real way to make a program's file writes fail. SIGXFSZ keeps its
  // default, so a program that does not ignore it is ended by a write past the limit.
  unsigned long file_size_limit = 0;
};

// Runs `program` with `args` (argv[1..]) and collects what it writes to standard output and
// standard error.
ProcessResult run_process(const std::string& program, const std::vector<std::string>& args,
                          const ProcessOptions& options = {});

}  // namespace testsupport
