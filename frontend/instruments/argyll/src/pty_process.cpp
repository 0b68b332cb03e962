#include "pty_process.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace argyll {
namespace {

std::string describe_wait_status(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

// Reaps pid if it has ended; returns true then, with its status.
bool reaped(pid_t pid, int* status) {
  for (;;) {
    const pid_t r = ::waitpid(pid, status, WNOHANG);
    if (r == pid) return true;
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {  // not our child any more (already reaped elsewhere): nothing left to wait for
      *status = 0;
      return true;
    }
    return false;
  }
}

}  // namespace

PtyProcess PtyProcess::start(const std::vector<std::string>& argv, std::string* error) {
  // Everything the child needs is prepared before fork: after it, only async-signal-safe calls.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  // The child reports a failed exec through this pipe; a successful exec closes it.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    *error = std::string("cannot create a pipe: ") + std::strerror(errno);
    return {};
  }
  platform::UniqueFd report_read(report[0]);
  platform::UniqueFd report_write(report[1]);

  termios raw{};
  ::cfmakeraw(&raw);
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, &raw, nullptr);
  if (pid < 0) {
    *error = std::string("cannot open a pseudo-terminal: ") + std::strerror(errno);
    return {};
  }
  if (pid == 0) {
    ::execvp(args[0], args.data());
    const int code = errno;
    [[maybe_unused]] const ssize_t n = ::write(report[1], &code, sizeof code);
    ::_exit(127);
  }
  platform::UniqueFd master_fd(master);
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  report_write.reset();

  int exec_error = 0;
  ssize_t n;
  do {
    n = ::read(report_read.get(), &exec_error, sizeof exec_error);
  } while (n < 0 && errno == EINTR);
  if (n == static_cast<ssize_t>(sizeof exec_error)) {
    int status;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    *error = "cannot run " + argv[0] + ": " + std::strerror(exec_error);
    return {};
  }
  return PtyProcess(pid, std::move(master_fd));
}

PtyProcess::~PtyProcess() {
  if (running()) {
    platform::ManualClock no_wait;
    stop(no_wait, std::chrono::milliseconds(0));
  }
}

PtyProcess::PtyProcess(PtyProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), master_(std::move(other.master_)) {}

PtyProcess& PtyProcess::operator=(PtyProcess&& other) noexcept {
  if (this != &other) {
    if (running()) {
      platform::ManualClock no_wait;
      stop(no_wait, std::chrono::milliseconds(0));
    }
    pid_ = std::exchange(other.pid_, -1);
    master_ = std::move(other.master_);
  }
  return *this;
}

std::string PtyProcess::stop(platform::Clock& clock, std::chrono::milliseconds grace) {
  if (!running()) return {};
  const pid_t pid = std::exchange(pid_, -1);
  int status = 0;
  if (!reaped(pid, &status)) {
    // The child leads its own session and process group: signal the group, so that nothing
    // it started stays behind.
    ::kill(-pid, SIGTERM);
    const auto deadline = clock.now() + grace;
    bool ended = reaped(pid, &status);
    while (!ended && clock.now() < deadline) {
      clock.sleep_for(std::chrono::milliseconds(10));
      ended = reaped(pid, &status);
    }
    if (!ended) {
      ::kill(-pid, SIGKILL);
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }
  }
  master_.reset();
  return describe_wait_status(status);
}

}  // namespace argyll
