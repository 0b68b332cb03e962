#include "testsupport/run_process.h"

#include <grp.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "platform/child_process.h"
#include "platform/unique_fd.h"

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
  platform::ChildProcess child = platform::ChildProcess::run_function([user, &body] {
    if (user != nullptr && (::setgroups(0, nullptr) != 0 || ::setgid(user->gid) != 0 ||
                            ::setuid(user->uid) != 0 || ::getuid() != user->uid)) {
      return 255;
    }
    return body();
  });
  const platform::ChildExit end = child.wait();
  if (!end.exited() || end.code == 255) return -1;
  return end.code;
}

}  // namespace

ProcessResult run_process(const std::string& program, const std::vector<std::string>& args,
                          const ProcessOptions& options) {
  // Standard error goes to an unlinked scratch file: read after the child ends, it cannot
  // block the child the way a second pipe read after the first could.
  char err_name[] = "/tmp/pvs-test-stderr-XXXXXX";
  const platform::UniqueFd err_file(::mkstemp(err_name));
  if (!err_file) throw std::runtime_error("mkstemp failed");
  ::unlink(err_name);

  platform::ChildOptions child_options;
  child_options.output = platform::Stream::pipe();
  child_options.error = platform::Stream::descriptor(err_file.get());
  child_options.file_size_limit = options.file_size_limit;
  platform::ChildProcess child(program, args, child_options);
  ProcessResult result;
  if (!child.started()) {
    // As a shell reports a program it cannot execute.
    result.exit_status = 127;
    result.err = child.error() + "\n";
    return result;
  }
  result.out = child.read_to_end().out;
  const platform::ChildExit end = child.wait();
  if (end.exited()) result.exit_status = end.code;
  ::lseek(err_file.get(), 0, SEEK_SET);
  append_until_end(err_file.get(), &result.err);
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
