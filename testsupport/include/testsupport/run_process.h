#pragma once
// Runs a program as a real child process and collects what it printed.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

struct ProcessResult {
  int exit_status = -1;  // exit code, or -1 when the program did not start or exit normally
  std::string out;       // standard output
  std::string err;       // standard error
};

struct ProcessOptions {
  // When non-zero, the child may write files of at most this many bytes (RLIMIT_FSIZE, as
  // `ulimit -f` sets it): a real way to make a program's file writes fail. SIGXFSZ keeps its
  // default, so a program that does not ignore it is ended by a write past the limit.
  unsigned long file_size_limit = 0;
};

// Runs `program` with `args` (argv[1..]) and collects what it writes to standard output and
// standard error.
ProcessResult run_process(const std::string& program, const std::vector<std::string>& args,
                          const ProcessOptions& options = {});

// Runs `body` in a child process without privileges and returns the value it returns (0 to
// 254), or -1 when the child could not start or drop its privileges. Run as root, the child
// becomes the user and group nobody (65534), so that the permissions of files and folders
// apply to it as to an ordinary user; otherwise it keeps the caller's user. Whatever `body`
// touches must be open to that user.
int run_unprivileged(const std::function<int()>& body);

// Runs `body` in a child process as the user `uid` with the group `gid` and no supplementary
// groups (the caller must be root), and returns the value it returns (0 to 254), or -1 when the
// child could not start or become that user.
int run_as_user(uid_t uid, gid_t gid, const std::function<int()>& body);

}  // namespace testsupport
