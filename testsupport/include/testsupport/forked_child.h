#pragma once
// A second process for tests that need one at the same time as the test: a child that holds a
// lock, or writes a file while the test writes it too. The child is a fork of the test program
// that runs one function and ends (or is ended when the test program dies); it never reports
// to the test framework.
#include <sys/types.h>

#include <functional>

#include "platform/child_process.h"

namespace testsupport {

class ForkedChild {
 public:
  // Called by the child's body to tell the parent that it has done its setup.
  using Ready = std::function<void()>;

  // Forks. The child runs `body` and ends with its return value as exit status (without
  // running exit handlers, so nothing of the parent's state is flushed or checked twice).
  explicit ForkedChild(std::function<int(const Ready& ready)> body);
  // Kills the child when it still runs and reaps it.
  ~ForkedChild();
  ForkedChild(const ForkedChild&) = delete;
  ForkedChild& operator=(const ForkedChild&) = delete;

  // Blocks until the child called ready (true) or ended without calling it (false). A child
  // that does neither within ten seconds counts as failed, so a broken test cannot hang.
  bool wait_ready();
  // Kills the child at once (SIGKILL) and reaps it.
  void kill();
  // Waits for the child to end: its exit status, or -1 when it did not exit normally.
  int wait();

 private:
  platform::ChildProcess child_;
  int ready_fd_ = -1;
};

}  // namespace testsupport
