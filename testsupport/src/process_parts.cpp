/*
 * Builds argument vectors for exec and waits for children by process id.
 */
#include "process_parts.h"

#include <sys/wait.h>

#include <cerrno>

namespace testsupport::detail {

ArgumentVector::ArgumentVector(const std::string& program, const std::vector<std::string>& args) {
  text_.reserve(args.size() + 1);
  text_.push_back(program);
  text_.insert(text_.end(), args.begin(), args.end());
  // Pointers are taken only once all strings are in place, because moving a short string would
  // invalidate them.
  for (std::string& a : text_) pointers_.push_back(a.data());
  pointers_.push_back(nullptr);
}

int wait_for_child(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

}  // namespace testsupport::detail
