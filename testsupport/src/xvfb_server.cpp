#include "testsupport/xvfb_server.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sstream>

#include "platform/line_reader.h"
#include "platform/unique_fd.h"
#include "process_parts.h"

namespace testsupport {
namespace {

constexpr char kProgram[] = "Xvfb";
// Xvfb names its display on this descriptor once it takes clients.
constexpr std::chrono::milliseconds kStartLimit{20000};

}  // namespace

bool XvfbServer::installed() {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (!folder.empty() && ::access((folder + "/" + kProgram).c_str(), X_OK) == 0) return true;
  }
  return false;
}

XvfbServer::XvfbServer(int width, int height, int depth) {
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return;
  platform::LineReader announced{platform::UniqueFd(pipe_fds[0])};
  platform::UniqueFd write_end(pipe_fds[1]);
  const std::string screen =
      std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
  detail::ArgumentVector argv(kProgram, {"-displayfd", std::to_string(pipe_fds[1]), "-screen", "0",
                                         screen, "-nolisten", "tcp", "-noreset", "-br"});
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::fcntl(pipe_fds[1], F_SETFD, 0);  // the descriptor Xvfb announces on stays open in it
    const int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, STDOUT_FILENO);
    ::dup2(quiet, STDERR_FILENO);
    ::execvp(kProgram, argv.get());
    ::_exit(127);
  }
  write_end.reset();
  if (pid < 0) return;
  pid_ = pid;
  const auto number = announced.read_line(kStartLimit);
  if (number && !number->empty()) display_ = ":" + *number;
}

XvfbServer::~XvfbServer() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  detail::wait_for_child(pid_);
}

}  // namespace testsupport
