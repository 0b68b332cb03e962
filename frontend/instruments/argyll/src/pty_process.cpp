/*
 * Starts a program on a terminal of its own and later reports how it ended, as text for messages.
 * The program is looked up first and then started, and both kinds of failure give the same form of
 * message and a process that is not running.
 */
#include "pty_process.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

namespace argyll {

PtyProcess PtyProcess::start(const std::vector<std::string>& argv, std::string* error) {
  const std::optional<std::string> program = platform::find_on_path(argv.front());
  // Writes through error unchecked, so callers must pass a valid pointer.
  const auto cannot_run = [&argv, error](int error_number) {
    *error = "cannot run " + argv.front() + ": " + std::strerror(error_number);
    return PtyProcess();
  };
  if (!program) return cannot_run(ENOENT);
  platform::ChildOptions options;
  options.on_terminal = true;
  // The program is passed apart from its arguments, so argv[0] is left out of the list.
  platform::ChildProcess child(*program, {argv.begin() + 1, argv.end()}, options);
  if (child.started()) return PtyProcess(std::move(child));
  return cannot_run(child.error_number());
}

std::string PtyProcess::stop(platform::Clock& clock, std::chrono::milliseconds grace) {
  if (!running()) return {};
  const platform::ChildExit end = child_.terminate(clock, grace);
  if (end.signal != 0) return "signal " + std::to_string(end.signal);
  return "exit status " + std::to_string(std::max(end.code, 0));
}

}  // namespace argyll
