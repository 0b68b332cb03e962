#pragma once
// A program running beside the run as a process of its own (the serial display simulator, the
// patch window). It
// is stopped when the object goes, whatever ended the run: SIGTERM, then SIGKILL when it has
// not ended within the grace period. Should calibrate itself be killed, the kernel sends the
// child SIGTERM (PR_SET_PDEATHSIG), so it never outlives the run.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/child_process.h"

namespace calibrate {

class BackgroundProcess {
 public:
  enum class Input { kNone, kPiped };

  // Starts `program` with `args`, standard input from /dev/null (kPiped: through a pipe, fed
  // with send), standard output through a pipe (read_line) and standard error appended to
  // `error_file`. started() tells whether it could be started, error() why not.
  BackgroundProcess(const std::string& program, const std::vector<std::string>& args,
                    const std::string& error_file, Input input = Input::kNone);
  ~BackgroundProcess();
  BackgroundProcess(const BackgroundProcess&) = delete;
  BackgroundProcess& operator=(const BackgroundProcess&) = delete;

  bool started() const { return child_.started(); }  // false when the program could not start
  const std::string& error() const { return error_; }
  pid_t pid() const { return child_.pid(); }

  // The next line of its standard output, without the line end; none when it did not come
  // within `limit` or the output ended.
  std::optional<std::string> read_line(std::chrono::milliseconds limit);
  // Writes `text` to its piped input; false when it has ended or closed its input.
  bool send(const std::string& text) { return child_.feed(text); }

  // Stops it (SIGTERM, SIGKILL after `grace`) and returns how it ended: its exit code, or
  // 128 + the signal that ended it. Once ended, the same value again; -1 when it never started.
  int stop(std::chrono::milliseconds grace = kGrace);

  static constexpr std::chrono::milliseconds kGrace{2000};

 private:
  platform::ChildProcess child_;
  std::string error_;
};

}  // namespace calibrate
