#pragma once
// A virtual X server (Xvfb) of the test's own, on a free display number, stopped when the object
// goes. Tests of windows and of screen capture run against it.
#include <string>

#include "platform/child_process.h"

namespace testsupport {

class XvfbServer {
 public:
  // Whether the Xvfb program is on the PATH; a test skips when it is not.
  static bool installed() { return !program().empty(); }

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
  // The path of Xvfb on the PATH; empty when there is none.
  static std::string program();

  platform::ChildProcess server_;
  std::string display_;
};

}  // namespace testsupport
