#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <utility>

#include "pseudo_terminal.h"

extern char** environ;

namespace platform {
namespace {

constexpr int kStreams = 3;  // standard input, output, error

// A list of texts as execve takes its arguments and environment (null-terminated), made before
// the fork: the child only reads it.
class TextList {
 public:
  explicit TextList(std::vector<std::string> text) : text_(std::move(text)) {
    for (std::string& t : text_) pointers_.push_back(t.data());
    pointers_.push_back(nullptr);
  }
  char* const* get() { return pointers_.data(); }

 private:
  std::vector<std::string> text_;
  std::vector<char*> pointers_;
};

std::vector<std::string> argument_text(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> text{program};
  text.insert(text.end(), args.begin(), args.end());
  return text;
}

// The caller's environment with `changes` ("NAME=value") in place of the entries of the same
// names.
std::vector<std::string> environment_text(const std::vector<std::string>& changes) {
  std::vector<std::string> text;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry(*e);
    const bool changed = std::any_of(changes.begin(), changes.end(), [&entry](const std::string& c) {
      const size_t name_end = c.find('=');
      return name_end != std::string::npos && entry.compare(0, name_end + 1, c, 0, name_end + 1) == 0;
    });
    if (!changed) text.emplace_back(entry);
  }
  text.insert(text.end(), changes.begin(), changes.end());
  return text;
}

// The descriptors one stream needs: the child's end (dup'ed onto the standard descriptor) and,
// for a pipe, the parent's end.
struct StreamEnds {
  UniqueFd child;
  UniqueFd parent;
  int borrowed = -1;  // a caller's descriptor, not ours to close
  int child_fd() const { return borrowed >= 0 ? borrowed : child.get(); }
};

// Makes the ends of stream `index` (0 input, 1 output, 2 error); false with errno set.
bool make_ends(const Stream& stream, int index, StreamEnds* ends) {
  switch (stream.kind) {
    case Stream::Kind::kInherit:
      return true;
    case Stream::Kind::kDescriptor:
      if (stream.fd < 0) {
        errno = EBADF;
        return false;
      }
      ends->borrowed = stream.fd;
      return true;
    case Stream::Kind::kNull:
      ends->child.reset(::open("/dev/null", (index == 0 ? O_RDONLY : O_WRONLY) | O_CLOEXEC));
      return static_cast<bool>(ends->child);
    case Stream::Kind::kPipe:
      break;
  }
  int fds[2];
  if (index == 0) {
    // A socket rather than a pipe, so that feeding a child that has gone fails with EPIPE
    // instead of raising SIGPIPE in the parent (send with MSG_NOSIGNAL).
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
    ends->child.reset(fds[0]);
    ends->parent.reset(fds[1]);
    ::shutdown(fds[0], SHUT_WR);
    ::shutdown(fds[1], SHUT_RD);
    return true;
  }
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  ends->parent.reset(fds[0]);
  ends->child.reset(fds[1]);
  return true;
}

// In the forked child (only async-signal-safe calls): reports errno to the parent and ends.
[[noreturn]] void fail_in_child(int report_fd) {
  const int error = errno;
  (void)!::write(report_fd, &error, sizeof error);
  ::_exit(127);
}

// Every descriptor the child gets: its standard streams' sources (-1: inherited) and the extra
// descriptors, each with the number it has in the child. Made before the fork, with room for
// the moved copies, so that the child allocates nothing.
struct ChildDescriptors {
  std::vector<int> source;
  std::vector<int> target;
  std::vector<int> moved;
  int floor = kStreams;  // above every target number

  ChildDescriptors(const StreamEnds (&ends)[kStreams], const std::vector<ExtraDescriptor>& extra) {
    for (int k = 0; k < kStreams; ++k) {
      source.push_back(ends[k].child_fd());
      target.push_back(k);
    }
    for (const ExtraDescriptor& e : extra) {
      source.push_back(e.fd);
      target.push_back(e.child_fd);
      floor = std::max(floor, e.child_fd + 1);
    }
    moved.assign(source.size(), -1);
  }
};

// In the forked child: the parent-death signal, the file size limit and the descriptors.
void set_up_child(const ChildOptions& options, pid_t parent, ChildDescriptors& fds, int report_fd) {
  if (options.parent_death_signal != 0) {
    if (::prctl(PR_SET_PDEATHSIG, options.parent_death_signal) != 0) fail_in_child(report_fd);
    // The parent may have ended between the fork and the line above: no signal would come.
    if (::getppid() != parent) ::_exit(127);
  }
  if (options.file_size_limit != 0) {
    const rlimit limit{options.file_size_limit, options.file_size_limit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) fail_in_child(report_fd);
  }
  // Every source moves above every target first, so that one source that is itself a target
  // number is not overwritten by another before it is used. dup2 leaves close-on-exec behind.
  for (size_t k = 0; k < fds.source.size(); ++k) {
    if (fds.source[k] < 0) continue;
    fds.moved[k] = ::fcntl(fds.source[k], F_DUPFD_CLOEXEC, fds.floor);
    if (fds.moved[k] < 0) fail_in_child(report_fd);
  }
  for (size_t k = 0; k < fds.source.size(); ++k) {
    if (fds.moved[k] >= 0 && ::dup2(fds.moved[k], fds.target[k]) < 0) fail_in_child(report_fd);
  }
  // A session of its own, whose controlling terminal is the one now on its standard input.
  if (options.on_terminal && (::setsid() < 0 || ::ioctl(0, TIOCSCTTY, 0) != 0)) fail_in_child(report_fd);
}

int read_report(int fd) {
  int error = 0;
  ssize_t n;
  while ((n = ::read(fd, &error, sizeof error)) < 0 && errno == EINTR) {
  }
  return n == static_cast<ssize_t>(sizeof error) ? error : 0;
}

// Appends what the readable descriptors give until each has ended; a read error ends one too.
// With `watch`, its descriptor is read as well and handed on piece by piece, with its ticks.
void drain(UniqueFd* fds[], std::string* texts[], int count, const OutputWatch* watch) {
  char buffer[8192];
  int watched = watch != nullptr ? watch->fd : -1;
  const int wait = watch != nullptr ? static_cast<int>(watch->every.count()) : -1;
  for (;;) {
    pollfd polled[3];
    int open = watched >= 0 ? 1 : 0;
    for (int k = 0; k < count; ++k) {
      polled[k] = {fds[k]->get(), POLLIN, 0};
      if (*fds[k]) ++open;
    }
    polled[count] = {watched, POLLIN, 0};
    if (open == 0) return;
    const int ready = ::poll(polled, static_cast<nfds_t>(count + 1), wait);
    if (ready < 0 && errno != EINTR) return;
    for (int k = 0; ready > 0 && k <= count; ++k) {
      if (polled[k].fd < 0 || polled[k].revents == 0) continue;
      const ssize_t n = ::read(polled[k].fd, buffer, sizeof buffer);
      if (n > 0 && k < count) {
        texts[k]->append(buffer, static_cast<size_t>(n));
      } else if (n > 0) {
        if (watch->received) watch->received(std::string_view(buffer, static_cast<size_t>(n)));
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (k < count) {
        fds[k]->reset();
      } else {
        watched = -1;
      }
    }
    if (watch != nullptr && watch->tick) watch->tick();
  }
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const ChildOptions& options) {
  TextList argv(argument_text(program, args));
  TextList environment(environment_text(options.environment));
  start(
      [&program, &argv, &environment](int report_fd) {
        ::execve(program.c_str(), argv.get(), environment.get());
        fail_in_child(report_fd);
      },
      options);
  if (!started_ && !error_.empty()) error_ = "cannot start " + program + ": " + error_;
}

ChildProcess ChildProcess::run_function(const std::function<int()>& body, const ChildOptions& options) {
  ChildProcess child;
  child.start(
      [&body](int report_fd) {
        ::close(report_fd);  // started: the parent stops waiting for a report
        int status = 255;
        try {
          status = body() & 0xFF;
        } catch (...) {
        }
        ::_exit(status);
      },
      options);
  return child;
}

void ChildProcess::fail(const std::string& what, int error_number) {
  error_ = what + std::strerror(error_number);
  error_number_ = error_number;
}

void ChildProcess::start(const std::function<void(int report_fd)>& in_child, const ChildOptions& options) {
  if (!options.on_terminal) {
    launch(in_child, options);
    return;
  }
  UniqueFd slave;
  if (!detail::open_pseudo_terminal(&terminal_, &slave)) {
    fail("cannot open a pseudo-terminal: ", errno);
    return;
  }
  ChildOptions on_slave = options;
  on_slave.input = on_slave.output = on_slave.error = Stream::descriptor(slave.get());
  whole_group_ = true;
  launch(in_child, on_slave);
  // The slave closes here in the parent, so that the master reads the end once the child and
  // whatever it started have closed theirs.
  if (!started_) terminal_.reset();
}

void ChildProcess::launch(const std::function<void(int report_fd)>& in_child, const ChildOptions& options) {
  StreamEnds ends[kStreams];
  const Stream* streams[kStreams] = {&options.input, &options.output, &options.error};
  int report[2] = {-1, -1};
  for (int k = 0; k < kStreams; ++k) {
    if (!make_ends(*streams[k], k, &ends[k])) {
      fail("cannot set up its standard streams: ", errno);
      return;
    }
  }
  // The child reports a failure before or of the exec through this pipe; a successful exec
  // closes it (close-on-exec), a function child closes it before its body runs.
  if (::pipe2(report, O_CLOEXEC) != 0) {
    fail("cannot set up its start report: ", errno);
    return;
  }
  UniqueFd report_read(report[0]), report_write(report[1]);
  ChildDescriptors descriptors(ends, options.extra_descriptors);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    set_up_child(options, parent, descriptors, report_write.get());
    // A function child must not keep the parent's end of its own input open, or it would
    // never read the end of it.
    if (ends[0].parent) ::close(ends[0].parent.get());
    ::close(report_read.get());
    in_child(report_write.get());
    ::_exit(127);
  }
  if (pid < 0) {
    fail("cannot fork: ", errno);
    return;
  }
  pid_ = pid;
  report_write.reset();
  for (StreamEnds& e : ends) e.child.reset();
  if (const int exec_error = read_report(report_read.get()); exec_error != 0) {
    fail("", exec_error);
    wait();
    pid_ = -1;
    end_.reset();
    return;
  }
  started_ = true;
  input_ = std::move(ends[0].parent);
  output_ = std::move(ends[1].parent);
  error_output_ = std::move(ends[2].parent);
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !end_) stop(SIGKILL);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept { *this = std::move(other); }

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this == &other) return *this;
  if (pid_ > 0 && !end_) stop(SIGKILL);
  pid_ = std::exchange(other.pid_, -1);
  started_ = std::exchange(other.started_, false);
  end_ = std::exchange(other.end_, std::nullopt);
  error_ = std::move(other.error_);
  error_number_ = std::exchange(other.error_number_, 0);
  whole_group_ = std::exchange(other.whole_group_, false);
  terminal_ = std::move(other.terminal_);
  input_ = std::move(other.input_);
  output_ = std::move(other.output_);
  error_output_ = std::move(other.error_output_);
  lines_ = std::move(other.lines_);
  return *this;
}

bool ChildProcess::feed(std::string_view text) {
  while (input_ && !text.empty()) {
    const ssize_t n = ::send(input_.get(), text.data(), text.size(), MSG_NOSIGNAL);
    if (n > 0) {
      text.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && errno != EINTR) {
      return false;
    }
  }
  return static_cast<bool>(input_);
}

void ChildProcess::close_input() { input_.reset(); }

std::optional<std::string> ChildProcess::read_line(std::chrono::milliseconds limit) {
  if (output_) lines_ = LineReader(std::move(output_));
  return lines_.read_line(limit);
}

ChildOutput ChildProcess::read_to_end() { return read_output(nullptr); }

ChildOutput ChildProcess::read_to_end(const OutputWatch& watch) { return read_output(&watch); }

ChildOutput ChildProcess::read_output(const OutputWatch* watch) {
  ChildOutput text;
  UniqueFd* fds[2] = {&output_, &error_output_};
  std::string* texts[2] = {&text.out, &text.err};
  drain(fds, texts, 2, watch);
  return text;
}

void ChildProcess::record(int raw_status) {
  ChildExit end;
  if (WIFEXITED(raw_status)) end.code = WEXITSTATUS(raw_status);
  if (WIFSIGNALED(raw_status)) end.signal = WTERMSIG(raw_status);
  end_ = end;
}

std::optional<ChildExit> ChildProcess::poll() {
  if (end_ || pid_ <= 0) return end_;
  int status = 0;
  pid_t got;
  while ((got = ::waitpid(pid_, &status, WNOHANG)) < 0 && errno == EINTR) {
  }
  if (got == 0) return std::nullopt;
  if (got < 0) {
    end_ = ChildExit{};  // reaped elsewhere: how it ended is unknown
  } else {
    record(status);
  }
  return end_;
}

ChildExit ChildProcess::wait() {
  if (end_ || pid_ <= 0) return end_.value_or(ChildExit{});
  int status = 0;
  pid_t got;
  while ((got = ::waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
  }
  if (got < 0) {
    end_ = ChildExit{};
  } else {
    record(status);
  }
  return *end_;
}

void ChildProcess::signal_child(int signal) { ::kill(whole_group_ ? -pid_ : pid_, signal); }

ChildExit ChildProcess::stop(int signal) {
  if (pid_ > 0 && !poll()) signal_child(signal);
  return wait();
}

ChildExit ChildProcess::terminate(Clock& clock, std::chrono::milliseconds grace) {
  if (pid_ <= 0 || poll()) return wait();
  signal_child(SIGTERM);
  const Clock::TimePoint deadline = clock.now() + grace;
  while (!poll()) {
    if (clock.now() >= deadline) return stop(SIGKILL);
    clock.sleep_for(std::chrono::milliseconds(5));
  }
  return *end_;
}

}  // namespace platform
