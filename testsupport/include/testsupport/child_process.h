#pragma once
// A program running beside the test as a real child process, ended by the test (or, at the
// latest, killed when the object goes, or when the test program dies).
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/child_process.h"

namespace testsupport {

class ChildProcess {
 public:
  // Starts `program` with `args`; its standard output comes to read_line, its standard error
  // goes where the test's goes; with `with_input`, its standard input comes from write_line
  // (else it is the test's). started() tells whether it runs (or ran and has not been waited
  // for); a program that cannot be executed is not started.
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               bool with_input = false);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return child_.pid() > 0; }
  pid_t pid() const { return child_.pid(); }

  // The next line of its standard output without the line end; empty when none came within
  // `limit` (or the output ended).
  std::string read_line(std::chrono::milliseconds limit);

  // Writes `line` and a line end to its standard input (started with_input); false when that
  // could not be done (no input, the child closed it).
  bool write_line(const std::string& line);
  // Ends its standard input.
  void close_input() { child_.close_input(); }

  // Sends `signal` and waits for the end; the exit code, 128 + the signal when a signal ended
  // it, -1 when it was not running.
  int stop(int signal);
  // Waits for it to end on its own.
  int wait();

 private:
  platform::ChildProcess child_;
};

}  // namespace testsupport
