/*
 * Wires a child program's three standard streams and passes reads and the stop on to the
 * platform's child object. A failed start throws nothing: it leaves its reason in error_, so
 * callers check started() before using the process.
 */
#include "devices/background_process.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "platform/clock.h"
#include "platform/unique_fd.h"

namespace calibrate {

BackgroundProcess::BackgroundProcess(const std::string& program, const std::vector<std::string>& args,
                                     const std::string& error_file, Input input) {
  // O_APPEND keeps the messages already in the file, and O_NOFOLLOW makes the open fail when the
  // file itself is a symbolic link.
  const platform::UniqueFd err_fd(
      ::open(error_file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644));
  if (!err_fd) {
    error_ = "cannot open " + error_file + ": " + std::strerror(errno);
    return;
  }
  platform::ChildOptions options;
  options.input = input == Input::kPiped ? platform::Stream::pipe() : platform::Stream::null();
  options.output = platform::Stream::pipe();
  options.error = platform::Stream::descriptor(err_fd.get());
  child_ = platform::ChildProcess(program, args, options);
  if (!child_.started()) error_ = child_.error();
}

BackgroundProcess::~BackgroundProcess() { stop(); }

std::optional<std::string> BackgroundProcess::read_line(std::chrono::milliseconds limit) {
  return child_.read_line(limit);
}

int BackgroundProcess::stop(std::chrono::milliseconds grace) {
  if (!child_.started()) return -1;
  return child_.terminate(platform::system_clock(), grace).shell_status();
}

}  // namespace calibrate
