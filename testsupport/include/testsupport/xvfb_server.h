#pragma once
// A virtual X server (Xvfb) of the test's own, on a free display number, stopped when the object
// goes. Tests of windows and of screen capture run against it.
#include <sys/types.h>

#include <string>

namespace testsupport {

class XvfbServer {
 public:
  // Whether the Xvfb program is on the PATH; a test skips when it is not.
  static bool installed();

  // Starts `Xvfb -screen 0 WIDTHxHEIGHTxDEPTH` with a black root window and waits until it takes
  // clients.
  XvfbServer(int width, int height, int depth = 24);
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  bool started() const { return !display_.empty(); }
  // The display name for DISPLAY, e.g. ":5"; empty when the server did not start.
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace testsupport
