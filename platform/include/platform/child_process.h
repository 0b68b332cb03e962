#pragma once
// A child process: started from a program (or, for tests, from a function of this program),
// fed on its standard input, read on its standard output and error, waited for and stopped.
// This is the only place that forks and executes programs.
//
// By default the child is ended (SIGTERM) when its parent dies, whatever kills the parent:
// the kernel sends the signal (PR_SET_PDEATHSIG), and a child whose parent ended before that
// was set up ends itself at once. The kernel ties the signal to the thread that started the
// child, so start long-lived children from a thread that lives as long as they should.
#include <sys/types.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/line_reader.h"
#include "platform/unique_fd.h"

namespace platform {

// Where one of the child's standard streams goes.
struct Stream {
  enum class Kind { kInherit, kPipe, kNull, kDescriptor };
  Kind kind = Kind::kInherit;
  int fd = -1;  // for kDescriptor: the caller's descriptor (it stays the caller's)

  static Stream inherit() { return {}; }
  // Input: fed with ChildProcess::feed. Output: read with read_line or read_to_end.
  static Stream pipe() { return {Kind::kPipe, -1}; }
  static Stream null() { return {Kind::kNull, -1}; }  // /dev/null
  static Stream descriptor(int fd) { return {Kind::kDescriptor, fd}; }
};

// A further descriptor of the caller's given to the child under a number of its own (above 2).
struct ExtraDescriptor {
  int fd;        // the caller's (it stays the caller's)
  int child_fd;  // its number in the child
};

struct ChildOptions {
  Stream input;
  Stream output;
  Stream error;
  std::vector<ExtraDescriptor> extra_descriptors;
  // "NAME=value" entries set in a program child's environment, in place of any value the
  // caller's environment has for NAME; the rest of the caller's environment goes unchanged.
  std::vector<std::string> environment;
  // Sent to the child when its parent dies; 0: the child may outlive its parent.
  int parent_death_signal = SIGTERM;
  // When non-zero, the child may write files of at most this many bytes (RLIMIT_FSIZE, as
  // `ulimit -f` sets it); a write past it raises SIGXFSZ.
  unsigned long file_size_limit = 0;
  // Runs the child on a pseudo-terminal of its own (`input`, `output` and `error` are then not
  // used): its standard input, output and error are the terminal's slave side, set raw (no
  // echo, no line editing, no output processing), and it leads a session and process group of
  // its own with that terminal as its controlling terminal. The caller talks to it through
  // ChildProcess::terminal(); stop, terminate and the destructor signal its whole group, so
  // that nothing it started stays behind.
  bool on_terminal = false;
};

// How a child ended.
struct ChildExit {
  int code = -1;   // its exit code, -1 when a signal ended it
  int signal = 0;  // the signal that ended it, 0 when it exited

  bool exited() const { return signal == 0 && code >= 0; }
  // As a shell reports it: the exit code, or 128 + the signal.
  int shell_status() const { return signal != 0 ? 128 + signal : code; }
};

// A further descriptor read along with the output and error (say, a pipe given to the child as
// an extra descriptor), for a caller that shows what comes through it as it comes.
struct OutputWatch {
  int fd = -1;  // the caller's; read until it ends
  std::function<void(std::string_view)> received;  // each piece as it is read
  std::function<void()> tick;                      // after each read, and at least every `every`
  std::chrono::milliseconds every{250};
};

// What a child wrote to its piped output and error streams.
struct ChildOutput {
  std::string out;
  std::string err;
};

class ChildProcess {
 public:
  // Starts `program` (a path; no search of PATH) with `args` as argv[1..], the caller's
  // environment and working folder. started() tells whether it runs; when the program could
  // not be executed (missing, not executable), error() says why and no child is left.
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               const ChildOptions& options = {});
  // Starts a copy of this process that runs `body` and ends with its value (0..255) as exit
  // code, without running exit handlers; an exception out of `body` ends it with 255. For
  // tests that need a second process: what runs there is the caller's own code.
  static ChildProcess run_function(const std::function<int()>& body, const ChildOptions& options = {});
  // No child: not started, nothing to wait for.
  ChildProcess() = default;

  // Kills a child that still runs (SIGKILL) and reaps it.
  ~ChildProcess();
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return started_; }
  const std::string& error() const { return error_; }
  // The errno of the failure error() describes; 0 when started.
  int error_number() const { return error_number_; }
  // The child's process id while it has not been reaped, else -1.
  pid_t pid() const { return end_ ? -1 : pid_; }
  // The master side of the child's pseudo-terminal (ChildOptions::on_terminal), else -1: what
  // the child writes is read here, what is written here the child reads. It stays open, for
  // what the child wrote last, until the object goes.
  int terminal() const { return terminal_.get(); }

  // Writes all of `text` to a piped input; false when the child has closed it or ended (no
  // SIGPIPE is raised) or the input is not piped.
  bool feed(std::string_view text);
  // Closes the piped input: the child reads its end.
  void close_input();

  // The next line of the piped output without its '\n'; none when no whole line came within
  // `limit` or the output ended.
  std::optional<std::string> read_line(std::chrono::milliseconds limit);
  // Everything the piped output and error streams give until the child (and whatever
  // inherited them) closes them. Use it or read_line for the output, not both.
  ChildOutput read_to_end();
  // The same, reading `watch.fd` too until all three have ended.
  ChildOutput read_to_end(const OutputWatch& watch);

  // Whether it has ended, without waiting: its end once it has, none while it runs.
  std::optional<ChildExit> poll();
  // Waits for it to end. Once ended, the same value again.
  ChildExit wait();
  // Sends `signal` and waits for the end.
  ChildExit stop(int signal);
  // Asks it to end (SIGTERM), looking every 5 ms on `clock`; kills it (SIGKILL) when it has
  // not ended within `grace`.
  ChildExit terminate(Clock& clock, std::chrono::milliseconds grace);

 private:
  void start(const std::function<void(int report_fd)>& in_child, const ChildOptions& options);
  void launch(const std::function<void(int report_fd)>& in_child, const ChildOptions& options);
  void fail(const std::string& what, int error_number);
  void signal_child(int signal);
  void record(int raw_status);
  ChildOutput read_output(const OutputWatch* watch);

  pid_t pid_ = -1;
  bool started_ = false;
  std::optional<ChildExit> end_;
  std::string error_;
  int error_number_ = 0;
  bool whole_group_ = false;  // signals go to the child's process group
  UniqueFd terminal_;
  UniqueFd input_;
  UniqueFd output_;
  UniqueFd error_output_;
  LineReader lines_;
};

// Where a program named without a '/' is found, as a shell finds it: the first executable
// regular file of that name in the folders of PATH ("/bin:/usr/bin" when PATH is unset). A name
// with a '/' is returned as it is; none when nothing is found.
std::optional<std::string> find_on_path(std::string_view name);

}  // namespace platform
