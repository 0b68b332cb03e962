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

// Hands the complete lines of `pending` to the watcher, keeping a partial last line.
void pass_lines(std::string* pending, ChildWatcher* watcher) {
  size_t newline;
  while ((newline = pending->find('\n')) != std::string::npos) {
    watcher->line(pending->substr(0, newline));
    pending->erase(0, newline + 1);
  }
}

// Reads the pipes until the child has closed them, so that none can fill up and stall it: its
// standard output and error into `out` and `err`, the progress pipe (when there is one) line by
// line to the watcher, which also gets a tick at least every kTickMilliseconds.
void collect(Fd& out_fd, Fd& err_fd, Fd& progress_fd, ChildWatcher* watcher, std::string* out,
             std::string* err) {
  char buffer[8192];
  std::string progress;
  Fd* ends[3] = {&out_fd, &err_fd, &progress_fd};
  std::string* texts[3] = {out, err, &progress};
  const int wait = watcher != nullptr ? ChildWatcher::kTickMilliseconds : -1;
  for (;;) {
    pollfd fds[3];
    for (int i = 0; i < 3; ++i) fds[i] = {ends[i]->get(), POLLIN, 0};
    if (fds[0].fd < 0 && fds[1].fd < 0 && fds[2].fd < 0) return;
    const int ready = ::poll(fds, 3, wait);
    if (ready < 0 && errno != EINTR) return;
    for (int i = 0; ready > 0 && i < 3; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        texts[i]->append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ends[i]->reset();
      }
    }
    if (watcher != nullptr) {
      pass_lines(&progress, watcher);
      watcher->tick();
    }
  }
}

// The caller's environment with `name`=`value` added (in place of any value it had).
std::vector<std::string> environment_with(const std::string& name, const std::string& value) {
  std::vector<std::string> entries;
  const std::string prefix = name + "=";
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::string(*e).compare(0, prefix.size(), prefix) != 0) entries.emplace_back(*e);
  }
  entries.push_back(prefix + value);
  return entries;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> list;
  for (std::string& t : texts) list.push_back(t.data());
  list.push_back(nullptr);
  return list;
}

}  // namespace

ChildResult run_child(const std::string& program, const std::vector<std::string>& args,
                      const ChildProgress* progress) {
  constexpr int kProgressFd = 3;
  ChildResult result;
  Pipe out_pipe, err_pipe, progress_pipe;
  SpawnActions actions;
  bool ready = make_pipe(&out_pipe) && make_pipe(&err_pipe) &&
               actions.redirect(out_pipe.write_end.get(), STDOUT_FILENO) &&
               actions.redirect(err_pipe.write_end.get(), STDERR_FILENO);
  if (ready && progress != nullptr) {
    // The write end is moved above the descriptors the child is given, so that its dup2 onto
    // descriptor 3 always makes a copy (which leaves close-on-exec behind).
    ready = make_pipe(&progress_pipe);
    if (ready) progress_pipe.write_end.reset(::fcntl(progress_pipe.write_end.get(), F_DUPFD_CLOEXEC, kProgressFd + 1));
    ready = ready && progress_pipe.write_end.get() >= 0 && actions.redirect(progress_pipe.write_end.get(), kProgressFd);
  }
  if (!ready) {
    result.err = std::string("cannot set up the child's output: ") + std::strerror(errno);
    return result;
  }
  std::vector<std::string> argv_text{program};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv = pointers(argv_text);
  std::vector<std::string> env_text;
  std::vector<char*> env;
  if (progress != nullptr) {
    env_text = environment_with(progress->variable, std::to_string(kProgressFd));
    env = pointers(env_text);
  }

  pid_t pid = 0;
  const int spawn_error = ::posix_spawn(&pid, program.c_str(), actions.get(), nullptr, argv.data(),
                                        progress != nullptr ? env.data() : environ);
  out_pipe.write_end.reset();
  err_pipe.write_end.reset();
  progress_pipe.write_end.reset();
  if (spawn_error != 0) {
    result.err = "cannot start " + program + ": " + std::strerror(spawn_error);
    return result;
  }
  result.started = true;
  collect(out_pipe.read_end, err_pipe.read_end, progress_pipe.read_end,
          progress != nullptr ? progress->watcher : nullptr, &result.out, &result.err);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return result;
  }
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

}  // namespace calibrate
