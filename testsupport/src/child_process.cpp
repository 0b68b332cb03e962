#include "testsupport/child_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "process_parts.h"

namespace testsupport {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           bool with_input) {
  int pipe_fds[2];
  int input_fds[2] = {-1, -1};
  if (with_input) {
    if (::pipe2(input_fds, O_CLOEXEC) != 0) return;
    // A child that closed its input fails write_line instead of ending the test.
    ::signal(SIGPIPE, SIG_IGN);
    input_.reset(input_fds[1]);
  }
  const platform::UniqueFd child_input(input_fds[0]);
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return;
  detail::ArgumentVector argv(program, args);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (with_input) ::dup2(input_fds[0], STDIN_FILENO);
    ::dup2(pipe_fds[1], STDOUT_FILENO);
    ::execv(program.c_str(), argv.get());
    ::_exit(127);
  }
  ::close(pipe_fds[1]);
  if (pid < 0) {
    ::close(pipe_fds[0]);
    return;
  }
  pid_ = pid;
  output_ = platform::LineReader(platform::UniqueFd(pipe_fds[0]));
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) stop(SIGKILL);
}

std::string ChildProcess::read_line(std::chrono::milliseconds limit) {
  return output_.read_line(limit).value_or(std::string());
}

bool ChildProcess::write_line(const std::string& line) {
  if (!input_) return false;
  const std::string text = line + "\n";
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = ::write(input_.get(), text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<size_t>(wrote);
  }
  return true;
}

int ChildProcess::stop(int signal) {
  if (pid_ <= 0) return -1;
  ::kill(pid_, signal);
  return wait();
}

int ChildProcess::wait() {
  if (pid_ <= 0) return -1;
  const int status = detail::wait_for_child(pid_);
  pid_ = -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace testsupport
