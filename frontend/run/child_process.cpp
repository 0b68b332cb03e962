/*
 * Starts a program with its standard output and error piped, reads both to their end, and then
 * collects the exit state, so the text and the way the program ended come back together. When
 * progress is wanted, a further pipe is opened before the start; its bytes gather in a buffer
 * local to the call, and the ticks of the read loop cut that buffer into lines for the watcher.
 */
#include "run/child_process.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/child_process.h"
#include "platform/unique_fd.h"

namespace calibrate {
namespace {

constexpr int kProgressFd = 3;

// Hands the complete lines of `pending` to the watcher, keeping a partial last line.
void pass_lines(std::string* pending, ChildWatcher* watcher) {
  size_t newline;
  while ((newline = pending->find('\n')) != std::string::npos) {
    watcher->line(pending->substr(0, newline));
    pending->erase(0, newline + 1);
  }
}

}  // namespace

ChildResult run_child(const std::string& program, const std::vector<std::string>& args,
                      const ChildProgress* progress) {
  ChildResult result;
  platform::ChildOptions options;
  options.output = platform::Stream::pipe();
  options.error = platform::Stream::pipe();
  platform::UniqueFd progress_read, progress_write;
  if (progress != nullptr) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
      result.err = std::string("cannot set up the child's output: ") + std::strerror(errno);
      return result;
    }
    progress_read.reset(fds[0]);
    progress_write.reset(fds[1]);
    options.extra_descriptors = {{progress_write.get(), kProgressFd}};
    options.environment = {progress->variable + "=" + std::to_string(kProgressFd)};
  }
  platform::ChildProcess child(program, args, options);
  // The child has its own copy by now. If the parent kept this write end open, the progress pipe
  // would not reach end of file, even after the child is gone.
  progress_write.reset();
  if (!child.started()) {
    result.err = child.error();
    return result;
  }
  result.started = true;
  platform::ChildOutput text;
  if (progress != nullptr) {
    std::string pending;
    ChildWatcher* watcher = progress->watcher;
    platform::OutputWatch watch;
    watch.fd = progress_read.get();
    // Pieces can break anywhere within a line, so they are just collected here.
    watch.received = [&pending](std::string_view piece) { pending.append(piece); };
    watch.tick = [&pending, watcher] {
      if (watcher == nullptr) return;
      pass_lines(&pending, watcher);
      watcher->tick();
    };
    watch.every = std::chrono::milliseconds(ChildWatcher::kTickMilliseconds);
    text = child.read_to_end(watch);
  } else {
    text = child.read_to_end();
  }
  result.out = std::move(text.out);
  result.err = std::move(text.err);
  const platform::ChildExit end = child.wait();
  result.exit_status = end.code;
  result.signal = end.signal;
  return result;
}

}  // namespace calibrate
