#pragma once
// A program started on a pseudo-terminal of its own: its standard input, output and error are
// the terminal's slave side, set raw (no echo, no line editing), and the caller holds the
// master. The one place this library starts a process.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/unique_fd.h"

namespace argyll {

class PtyProcess {
 public:
  // Starts argv[0] (looked up on PATH) with argv. On failure returns a process that is not
  // running and fills *error with the reason.
  static PtyProcess start(const std::vector<std::string>& argv, std::string* error);

  PtyProcess() = default;
  ~PtyProcess();  // stops the process with no grace if the owner did not
  PtyProcess(PtyProcess&& other) noexcept;
  PtyProcess& operator=(PtyProcess&& other) noexcept;
  PtyProcess(const PtyProcess&) = delete;
  PtyProcess& operator=(const PtyProcess&) = delete;

  bool running() const { return pid_ > 0; }
  int master() const { return master_.get(); }
  pid_t pid() const { return pid_; }

  // Stops the process group: SIGTERM, then SIGKILL if it has not ended after `grace` (on
  // `clock`), then reaps it and closes the master. Returns how it ended ("exit status 1",
  // "signal 15"). Safe to call again; then returns an empty text.
  std::string stop(platform::Clock& clock, std::chrono::milliseconds grace);

 private:
  PtyProcess(pid_t pid, platform::UniqueFd master) : pid_(pid), master_(std::move(master)) {}
  pid_t pid_ = -1;
  platform::UniqueFd master_;
};

}  // namespace argyll
