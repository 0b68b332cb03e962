#pragma once
// Runs one program as a child process and collects what it printed, as the front end starts
// the driver and the instrument for every step.
#include <string>
#include <vector>

namespace calibrate {

struct ChildResult {
  bool started = false;  // false: the program could not be started (`out` empty, `err` says why)
  int exit_status = -1;  // exit code, or -1 when the program did not exit normally
  int signal = 0;        // the signal that ended it, if one did
  std::string out;       // standard output
  std::string err;       // standard error
};

// What a child reports while it runs, for a program that shows it: the lines it writes to a
// descriptor of its own, and a tick every kTickMilliseconds or sooner whatever it writes.
class ChildWatcher {
 public:
  static constexpr int kTickMilliseconds = 250;
  virtual ~ChildWatcher() = default;
  virtual void line(const std::string& text) = 0;
  virtual void tick() = 0;
};

struct ChildProgress {
  std::string variable;  // the environment variable that tells the child its descriptor's number
  ChildWatcher* watcher = nullptr;
};

// Starts `program` with `args` (argv[1..]), with the caller's environment and working
// directory, and waits for it to end. With `progress`, the child also gets a pipe as descriptor
// 3, named in `progress->variable`, whose lines go to the watcher as they come.
ChildResult run_child(const std::string& program, const std::vector<std::string>& args,
                      const ChildProgress* progress = nullptr);

}  // namespace calibrate
