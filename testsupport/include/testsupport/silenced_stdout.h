#pragma once
// Sends standard output to /dev/null for the life of the object and restores it afterwards,
// so that a library's console log does not drown a test's, a benchmark's or a tool's own
// report. Both the C stream and the descriptor are flushed at each switch, so nothing written
// before lands in /dev/null and nothing written during leaks out afterwards.
namespace testsupport {

class SilencedStdout {
 public:
  SilencedStdout();
  ~SilencedStdout();
  SilencedStdout(const SilencedStdout&) = delete;
  SilencedStdout& operator=(const SilencedStdout&) = delete;

  // False when /dev/null could not be opened or the descriptor not switched: output then
  // goes where it went before.
  bool active() const { return saved_fd_ >= 0; }

 private:
  int saved_fd_ = -1;
};

}  // namespace testsupport
