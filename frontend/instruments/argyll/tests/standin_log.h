#pragma once
// What the spotread stand-in's log (SPOTREAD_STANDIN_LOG) tells of the stand-in, for the tests.
#include <signal.h>

#include <cerrno>
#include <sstream>
#include <string>

namespace spotread_standin {

// The stand-in that wrote `log` (its first line "pid N") no longer exists: ended and reaped.
inline bool gone(const std::string& log) {
  std::istringstream lines(log);
  std::string word;
  pid_t pid = 0;
  lines >> word >> pid;
  return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace spotread_standin
