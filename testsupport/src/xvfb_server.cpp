/*
 * Finds Xvfb on the PATH, starts it and reads from its output the display number it picked. The
 * display name is set only as the last step, so any earlier failure leaves it empty and the server
 * counts as not started.
 */
#include "testsupport/xvfb_server.h"

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sstream>

namespace testsupport {
namespace {

constexpr char kProgram[] = "Xvfb";
// How long Xvfb may take to name its display once started.
constexpr std::chrono::milliseconds kStartLimit{20000};

}  // namespace

std::string XvfbServer::program() {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const std::string candidate = folder + "/" + kProgram;
    // Empty PATH entries are skipped, so the current folder is not searched through them.
    if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

XvfbServer::XvfbServer(int width, int height, int depth) {
  const std::string path = program();
  if (path.empty()) return;
  const std::string screen =
      std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
  platform::ChildOptions options;
  options.input = platform::Stream::null();
  options.output = platform::Stream::pipe();  // Xvfb names its display there (-displayfd 1)
  options.error = platform::Stream::null();
  // With -displayfd the server picks a free display itself, and -noreset keeps it from resetting
  // when its last client leaves.
  server_ = platform::ChildProcess(path, {"-displayfd", "1", "-screen", "0", screen, "-nolisten",
                                          "tcp", "-noreset", "-br"},
                                   options);
  if (!server_.started()) return;
  const auto number = server_.read_line(kStartLimit);
  // A line "5" becomes ":5"; a timeout leaves the name empty.
  if (number && !number->empty()) display_ = ":" + *number;
}

XvfbServer::~XvfbServer() {
  // SIGTERM lets the server remove its lock file and socket before it ends.
  if (server_.started() && server_.pid() > 0) server_.stop(SIGTERM);
}

}  // namespace testsupport
