#include "testsupport/run_process.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <grp.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "process_parts.h"

namespace testsupport {
namespace {

// Appends what `fd` gives until its end (or a read error) to `*text`.
void append_until_end(int fd, std::string* text) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text->append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      return;
    }
  }
}

struct User {
  uid_t uid;
  gid_t gid;
};

// Runs `body` in a child process, first as `user` (its own group only) when one is given: the
// value `body` returns (0 to 254), or -1 when the child could not start or become the user.
int run_in_child(const User* user, const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (user != nullptr && (::setgroups(0, nullptr) != 0 || ::setgid(user->gid) != 0 ||
                            ::setuid(user->uid) != 0 || ::getuid() != user->uid)) {
      ::_exit(255);
    }
    ::_exit(body() & 0xFF);
  }
  const int status = detail::wait_for_child(pid);
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
  return WEXITSTATUS(status);
}

}  // namespace

ProcessResult run_process(const std::string& program, const std::vector<std::string>& args,
                          const ProcessOptions& options) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
  detail::ArgumentVector argv(program, args);

  // Standard error goes to an unlinked scratch file: read after the child ends, it cannot
  // block the child the way a second pipe read after the first could.
  char err_name[] = "/tmp/pvs-test-stderr-XXXXXX";
  const int err_fd = ::mkstemp(err_name);
  if (err_fd < 0) throw std::runtime_error("mkstemp failed");
  ::unlink(err_name);

  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::dup2(err_fd, STDERR_FILENO);
    ::close(err_fd);
    ::dup2(pipe_fds[1], STDOUT_FILENO);
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    if (options.file_size_limit != 0) {
      // As `ulimit -f` sets it: a write past the limit raises SIGXFSZ, whose default ends the
      // program unless the program itself ignores the signal.
      const rlimit limit{options.file_size_limit, options.file_size_limit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ::execv(program.c_str(), argv.get());
    ::_exit(127);
  }
  ::close(pipe_fds[1]);
  ProcessResult result;
  append_until_end(pipe_fds[0], &result.out);
  ::close(pipe_fds[0]);
  const int status = detail::wait_for_child(pid);
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  ::lseek(err_fd, 0, SEEK_SET);
  append_until_end(err_fd, &result.err);
  ::close(err_fd);
  return result;
}

int run_as_user(uid_t uid, gid_t gid, const std::function<int()>& body) {
  const User user{uid, gid};
  return run_in_child(&user, body);
}

int run_unprivileged(const std::function<int()>& body) {
  constexpr User kNobody{65534, 65534};
  return run_in_child(::geteuid() == 0 ? &kNobody : nullptr, body);
}

}  // namespace testsupport
