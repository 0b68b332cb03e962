/*
 * Runs a program beside the calibration, with its output read line by line through a pipe and its
 * errors appended to a file. The constructor returns only once the exec has worked or failed, so
 * `pid_` is positive just for a program that really started. Stopping and reaping share `pid_` and
 * `ended_`, and the destructor stops what still runs.
 */
#include "background_process.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>

namespace calibrate {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Negative once the deadline has passed; fractions of a millisecond are cut off.
milliseconds left_until(steady_clock::time_point deadline) {
  return std::chrono::duration_cast<milliseconds>(deadline - steady_clock::now());
}

}  // namespace

BackgroundProcess::BackgroundProcess(const std::string& program, const std::vector<std::string>& args,
                                     const std::string& error_file) {
  // Everything the child needs is made before the fork: after it, it only calls what is safe
  // in a forked child.
  std::vector<std::string> argv_text{program};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // `argv_text` must not change from here on, as these pointers point into its strings.
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int err_fd = ::open(error_file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
  const int null_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  // A failed exec is reported through `exec_fds`, which the exec closes when it works.
  int pipe_fds[2] = {-1, -1}, exec_fds[2] = {-1, -1};
  if (err_fd < 0 || null_fd < 0 || ::pipe2(pipe_fds, O_CLOEXEC) != 0 || ::pipe2(exec_fds, O_CLOEXEC) != 0) {
    error_ = (err_fd < 0 ? "cannot open " + error_file + ": " : std::string("cannot set up its output: ")) +
             std::strerror(errno);
    // `exec_fds` is missing from the list because its pipe is made last: if this branch runs, it
    // was not opened.
    for (const int fd : {err_fd, null_fd, pipe_fds[0], pipe_fds[1]}) {
      if (fd >= 0) ::close(fd);
    }
    return;
  }
  // Taken before the fork so the child can tell whether its parent died before the death signal
  // was set.
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(127);  // the run ended before the line above
    ::dup2(null_fd, STDIN_FILENO);
    ::dup2(pipe_fds[1], STDOUT_FILENO);
    ::dup2(err_fd, STDERR_FILENO);
    ::execv(program.c_str(), argv.data());
    // Saved at once, since the write below may change errno.
    const int exec_errno = errno;
    (void)!::write(exec_fds[1], &exec_errno, sizeof exec_errno);
    ::_exit(127);
  }
  // Keeps the error of a failed fork before the close calls can overwrite it.
  int start_errno = errno;
  // The parent must give up its write ends, or the read below would not see the end of the pipe
  // after a successful exec.
  for (const int fd : {pipe_fds[1], exec_fds[1], err_fd, null_fd}) ::close(fd);
  if (pid > 0) {
    ssize_t n = 0;
    do {
      n = ::read(exec_fds[0], &start_errno, sizeof start_errno);
    } while (n < 0 && errno == EINTR);
    // A full int means the exec failed and carries its errno; 0 bytes mean the exec closed the
    // pipe and the program runs.
    if (n == static_cast<ssize_t>(sizeof start_errno)) {
      ::waitpid(pid, nullptr, 0);  // it has ended already
    } else {
      pid_ = pid;
    }
  }
  ::close(exec_fds[0]);
  if (pid_ <= 0) {
    ::close(pipe_fds[0]);
    error_ = std::string("cannot start ") + program + ": " + std::strerror(start_errno);
    return;
  }
  output_ = platform::LineReader(platform::UniqueFd(pipe_fds[0]));
}

BackgroundProcess::~BackgroundProcess() { stop(); }

std::optional<std::string> BackgroundProcess::read_line(milliseconds limit) {
  return output_.read_line(limit);
}

bool BackgroundProcess::reap(bool wait) {
  if (ended_) return true;
  if (pid_ <= 0) return false;
  int status = 0;
  pid_t got = 0;
  do {
    got = ::waitpid(pid_, &status, wait ? 0 : WNOHANG);
  } while (got < 0 && errno == EINTR);
  // Only a wait with WNOHANG returns 0, meaning that the child still runs.
  if (got == 0) return false;
  ended_ = true;
  // Forgetting the id keeps a later stop from signalling an unrelated process that got the same
  // number.
  pid_ = -1;
  if (got > 0 && WIFEXITED(status)) end_status_ = WEXITSTATUS(status);
  // Follows the shell's convention: an end by SIGTERM (15) gives 143.
  if (got > 0 && WIFSIGNALED(status)) end_status_ = 128 + WTERMSIG(status);
  return true;
}

int BackgroundProcess::stop(milliseconds grace) {
  // Covers a program that never started, one already reaped and one that ended by itself, so
  // repeated calls are harmless.
  if (pid_ <= 0 || reap(false)) return end_status_;
  ::kill(pid_, SIGTERM);
  const steady_clock::time_point deadline = steady_clock::now() + grace;
  while (!reap(false)) {
    if (left_until(deadline).count() <= 0) {
      ::kill(pid_, SIGKILL);
      // A blocking wait is fine here because SIGKILL cannot be caught or ignored.
      reap(true);
      break;
    }
    std::this_thread::sleep_for(milliseconds(5));
  }
  return end_status_;
}

}  // namespace calibrate
