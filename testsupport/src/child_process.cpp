/*
 * Wraps a platform child whose standard output is always piped and whose standard input is piped
 * only on request, and passes line reads, line writes and waits on to it.
 */
#include "testsupport/child_process.h"

#include <csignal>

namespace testsupport {
namespace {

platform::ChildOptions output_piped(bool with_input) {
  platform::ChildOptions options;
  options.output = platform::Stream::pipe();
  if (with_input) options.input = platform::Stream::pipe();
  return options;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           bool with_input)
    : child_(program, args, output_piped(with_input)) {}

ChildProcess::~ChildProcess() = default;  // the platform child kills and reaps what still runs

// When no line comes, the caller gets an empty string, not an error.
std::string ChildProcess::read_line(std::chrono::milliseconds limit) {
  return child_.read_line(limit).value_or(std::string());
}

bool ChildProcess::write_line(const std::string& line) { return child_.feed(line + "\n"); }

int ChildProcess::stop(int signal) {
  // Without a started child there is no status to translate, so the answer is -1.
  if (!started()) return -1;
  return child_.stop(signal).shell_status();
}

int ChildProcess::wait() {
  if (!started()) return -1;
  return child_.wait().shell_status();
}

}  // namespace testsupport
