#pragma once
// A program started on a pseudo-terminal of its own (platform::ChildProcess on a terminal): its
// standard input, output and error are the terminal's slave side, set raw (no echo, no line
// editing), and the caller holds the master. The one place this library starts a process.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/child_process.h"
#include "platform/clock.h"

namespace argyll {

class PtyProcess {
 public:
  // Starts argv[0] (looked up on PATH) with argv. On failure returns a process that is not
  // running and fills *error with the reason.
  static PtyProcess start(const std::vector<std::string>& argv, std::string* error);

  PtyProcess() = default;  // the child goes (killed with its group) with the object

  bool running() const { return child_.pid() > 0; }
  int master() const { return child_.terminal(); }
  pid_t pid() const { return child_.pid(); }

  // Stops the process group: SIGTERM, then SIGKILL if it has not ended after `grace` (on
  // `clock`), and reaps it. Returns how it ended ("exit status 1", "signal 15"). Safe to call
  // again; then returns an empty text.
  std::string stop(platform::Clock& clock, std::chrono::milliseconds grace);

 private:
  explicit PtyProcess(platform::ChildProcess child) : child_(std::move(child)) {}
  platform::ChildProcess child_;
};

}  // namespace argyll
