#pragma once
// The pieces every way of starting a child in this folder shares (internal).
#include <sys/types.h>

#include <string>
#include <vector>

namespace testsupport::detail {

// The argument vector execv takes: `program`, then `args`, then a null pointer. The object
// keeps the strings the pointers point into.
class ArgumentVector {
 public:
  ArgumentVector(const std::string& program, const std::vector<std::string>& args);
  ArgumentVector(const ArgumentVector&) = delete;
  ArgumentVector& operator=(const ArgumentVector&) = delete;

  char* const* get() { return pointers_.data(); }

 private:
  std::vector<std::string> text_;
  std::vector<char*> pointers_;
};

// Waits for the child `pid` to end (a signal to the waiting process does not end the wait) and
// returns its status as waitpid reports it.
int wait_for_child(pid_t pid);

}  // namespace testsupport::detail
