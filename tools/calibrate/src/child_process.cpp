#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace calibrate {
namespace {

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

struct Pipe {
  Fd read_end, write_end;
};

bool make_pipe(Pipe* p) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  p->read_end.reset(fds[0]);
  p->write_end.reset(fds[1]);
  return true;
}

class SpawnActions {
 public:
  SpawnActions() { ok_ = ::posix_spawn_file_actions_init(&actions_) == 0; }
  ~SpawnActions() {
    if (ok_) ::posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  bool redirect(int from, int to) {
    return ok_ && ::posix_spawn_file_actions_adddup2(&actions_, from, to) == 0;
  }
  const posix_spawn_file_actions_t* get() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_{};
  bool ok_ = false;
};

// Reads both pipes until the child has closed them, so that neither can fill up and stall it.
void collect(Fd& out_fd, Fd& err_fd, std::string* out, std::string* err) {
  char buffer[8192];
  for (;;) {
    pollfd fds[2] = {{out_fd.get(), POLLIN, 0}, {err_fd.get(), POLLIN, 0}};
    if (fds[0].fd < 0 && fds[1].fd < 0) return;
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    Fd* ends[2] = {&out_fd, &err_fd};
    std::string* texts[2] = {out, err};
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        texts[i]->append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ends[i]->reset();
      }
    }
  }
}

}  // namespace

ChildResult run_child(const std::string& program, const std::vector<std::string>& args) {
  ChildResult result;
  Pipe out_pipe, err_pipe;
  SpawnActions actions;
  if (!make_pipe(&out_pipe) || !make_pipe(&err_pipe) ||
      !actions.redirect(out_pipe.write_end.get(), STDOUT_FILENO) ||
      !actions.redirect(err_pipe.write_end.get(), STDERR_FILENO)) {
    result.err = std::string("cannot set up the child's output: ") + std::strerror(errno);
    return result;
  }
  std::vector<std::string> argv_text{program};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int spawn_error = ::posix_spawn(&pid, program.c_str(), actions.get(), nullptr, argv.data(), environ);
  out_pipe.write_end.reset();
  err_pipe.write_end.reset();
  if (spawn_error != 0) {
    result.err = "cannot start " + program + ": " + std::strerror(spawn_error);
    return result;
  }
  result.started = true;
  collect(out_pipe.read_end, err_pipe.read_end, &result.out, &result.err);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return result;
  }
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

}  // namespace calibrate
