#pragma once
// Runs one program as a child process and collects what it printed, as the front end starts
// the driver and the instrument for every step.
#include <string>
#include <vector>

namespace calibrate {

struct ChildResult {
  bool started = false;  // false: the program could not be started (`out` empty, `err` says why)
  int exit_status = -1;  // exit code, or -1 when the program did not exit normally
  int signal = 0;        // the signal that ended it, if one did
  std::string out;       // standard output
  std::string err;       // standard error
};

// Starts `program` with `args` (argv[1..]), with the caller's environment and working
// directory, and waits for it to end.
ChildResult run_child(const std::string& program, const std::vector<std::string>& args);

}  // namespace calibrate
