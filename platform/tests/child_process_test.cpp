#include "platform/child_process.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

namespace {

using platform::ChildOptions;
using platform::ChildProcess;
using platform::Stream;
using std::chrono::milliseconds;

constexpr milliseconds kPatience{10000};  // only reached when the test fails

ChildOptions piped(bool input, bool output, bool error) {
  ChildOptions o;
  if (input) o.input = Stream::pipe();
  if (output) o.output = Stream::pipe();
  if (error) o.error = Stream::pipe();
  return o;
}

TEST(ChildProcessTest, IsFedReadAndWaitedFor) {
  ChildProcess cat("/bin/cat", {}, piped(true, true, false));
  ASSERT_TRUE(cat.started()) << cat.error();
  ASSERT_TRUE(cat.feed("first line\nsecond"));
  EXPECT_EQ(cat.read_line(kPatience), "first line");
  ASSERT_TRUE(cat.feed(" half\n"));
  EXPECT_EQ(cat.read_line(kPatience), "second half");
  cat.close_input();  // cat reads the end of its input and exits
  EXPECT_EQ(cat.read_line(kPatience), std::nullopt);
  const platform::ChildExit end = cat.wait();
  EXPECT_TRUE(end.exited());
  EXPECT_EQ(end.code, 0);
  EXPECT_EQ(cat.wait().code, 0);  // the same end again
}

TEST(ChildProcessTest, ReadsOutputAndErrorToTheEndAndTheExitCode) {
  ChildProcess sh("/bin/sh", {"-c", "echo out; echo err >&2; echo more; exit 3"}, piped(false, true, true));
  ASSERT_TRUE(sh.started()) << sh.error();
  const platform::ChildOutput text = sh.read_to_end();
  EXPECT_EQ(text.out, "out\nmore\n");
  EXPECT_EQ(text.err, "err\n");
  EXPECT_EQ(sh.wait().shell_status(), 3);
}

TEST(ChildProcessTest, StreamsGoToNullOrToTheCallersDescriptor) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ChildOptions o;
  o.input = Stream::null();  // cat ends at once on the empty input
  o.output = Stream::descriptor(fds[1]);
  o.error = Stream::descriptor(fds[1]);
  ChildProcess sh("/bin/sh", {"-c", "cat; echo to-out; echo to-err >&2"}, o);
  ASSERT_TRUE(sh.started()) << sh.error();
  EXPECT_EQ(sh.wait().code, 0);
  ::close(fds[1]);
  char buffer[64] = {};
  const ssize_t n = ::read(fds[0], buffer, sizeof buffer - 1);
  ::close(fds[0]);
  EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0), "to-out\nto-err\n");
}

TEST(ChildProcessTest, GetsExtraDescriptorsAndEnvironmentAndItsWatchedPipeIsReadAlong) {
  // The write end sits at 3 in the parent too when the test has few descriptors open: moving
  // every source above every target keeps it from being overwritten before it is used.
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  ChildOptions o = piped(false, true, true);
  o.extra_descriptors = {{fds[1], 3}};
  ::setenv("PLATFORM_TEST_REPLACED", "old", 1);
  o.environment = {"PLATFORM_TEST_REPLACED=new", "PLATFORM_TEST_ADDED=3"};
  ChildProcess sh("/bin/sh",
                  {"-c", "printf 'a\nb' >&$PLATFORM_TEST_ADDED; echo $PLATFORM_TEST_REPLACED; "
                         "env | grep -c '^PLATFORM_TEST_REPLACED=' >&2; printf 'c\n' >&3"},
                  o);
  ::unsetenv("PLATFORM_TEST_REPLACED");
  ::close(fds[1]);
  ASSERT_TRUE(sh.started()) << sh.error();
  std::string watched;
  int ticks = 0;
  platform::OutputWatch watch;
  watch.fd = fds[0];
  watch.received = [&watched](std::string_view piece) { watched += piece; };
  watch.tick = [&ticks] { ++ticks; };
  const platform::ChildOutput text = sh.read_to_end(watch);
  ::close(fds[0]);
  EXPECT_EQ(text.out, "new\n");
  EXPECT_EQ(text.err, "1\n");  // replaced, not added beside the old value
  EXPECT_EQ(watched, "a\nbc\n");
  EXPECT_GT(ticks, 0);
  EXPECT_EQ(sh.wait().code, 0);
}

TEST(ChildProcessTest, AProgramThatCannotRunIsNotStartedAndSaysWhy) {
  ChildProcess missing("/nonexistent/program", {"x"});
  EXPECT_FALSE(missing.started());
  EXPECT_EQ(missing.pid(), -1);
  EXPECT_NE(missing.error().find("cannot start /nonexistent/program: No such file"), std::string::npos)
      << missing.error();
  EXPECT_EQ(missing.wait().code, -1);
  EXPECT_EQ(missing.stop(SIGTERM).code, -1);
  EXPECT_FALSE(missing.feed("x"));
}

TEST(ChildProcessTest, FeedingAChildThatHasEndedFailsWithoutSigpipe) {
  ChildProcess done("/bin/true", {}, piped(true, false, false));
  ASSERT_TRUE(done.started()) << done.error();
  EXPECT_EQ(done.wait().code, 0);
  // More than a socket buffer holds, so the write cannot just vanish into it.
  EXPECT_FALSE(done.feed(std::string(1 << 22, 'x')));
}

TEST(ChildProcessTest, IsStoppedBySignal) {
  ChildProcess cat("/bin/cat", {}, piped(true, false, false));
  ASSERT_TRUE(cat.started()) << cat.error();
  const platform::ChildExit end = cat.stop(SIGTERM);
  EXPECT_FALSE(end.exited());
  EXPECT_EQ(end.signal, SIGTERM);
  EXPECT_EQ(end.shell_status(), 128 + SIGTERM);
  EXPECT_EQ(cat.poll()->signal, SIGTERM);
}

TEST(ChildProcessTest, TerminateKillsAChildThatIgnoresSigtermAfterTheGrace) {
  ChildProcess stubborn = ChildProcess::run_function(
      []() -> int {
        std::signal(SIGTERM, SIG_IGN);
        (void)!::write(STDOUT_FILENO, "ready\n", 6);
        for (;;) ::pause();
      },
      piped(false, true, false));
  ASSERT_TRUE(stubborn.started()) << stubborn.error();
  ASSERT_EQ(stubborn.read_line(kPatience), "ready");
  EXPECT_FALSE(stubborn.poll().has_value());
  platform::ManualClock clock;
  EXPECT_EQ(stubborn.terminate(clock, milliseconds(100)).signal, SIGKILL);
  EXPECT_GE(clock.slept(), milliseconds(100));
}

TEST(ChildProcessTest, AFunctionChildEndsWithItsValueAndAnExceptionWith255) {
  EXPECT_EQ(ChildProcess::run_function([] { return 42; }).wait().code, 42);
  EXPECT_EQ(ChildProcess::run_function([]() -> int { throw 1; }).wait().code, 255);
}

TEST(ChildProcessTest, TheFileSizeLimitAppliesToTheChild) {
  ChildOptions o;
  o.file_size_limit = 10;
  o.error = Stream::null();
  ChildProcess dd("/bin/sh", {"-c", "head -c 100 /dev/zero > \"$0\"",
                              ::testing::TempDir() + "child_process_fsize"},
                  o);
  ASSERT_TRUE(dd.started()) << dd.error();
  EXPECT_NE(dd.wait().shell_status(), 0);  // the shell's head is ended by SIGXFSZ or fails
}

// The parent (a function child that makes itself a subreaper's descendant) starts a child and
// dies; the child, reparented to the subreaper, is ended by the parent-death signal.
int child_ends_with_its_parent(bool exec_child) {
  ::alarm(10);  // a child that outlives its parent ends this check by SIGALRM, not by a hang
  if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) return 10;
  ChildProcess parent = ChildProcess::run_function([exec_child] {
    ChildOptions o;
    o.parent_death_signal = SIGTERM;
    if (exec_child) {
      // Should the signal not come, the orphans end themselves later.
      ChildProcess sleeper("/bin/sleep", {"20"}, o);
      if (!sleeper.started()) return 1;
      ::_exit(0);  // dies without stopping it (no destructor runs)
    }
    ChildProcess waiter = ChildProcess::run_function(
        []() -> int {
          ::alarm(20);
          for (;;) ::pause();
        },
        o);
    ::_exit(waiter.started() ? 0 : 1);
  });
  if (parent.wait().code != 0) return 11;
  int status = 0;
  const pid_t orphan = ::waitpid(-1, &status, 0);  // the only child left: the orphan
  if (orphan <= 0) return 12;
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM ? 0 : 13;
}

TEST(ChildProcessTest, AChildEndsWhenItsParentDies) {
  for (const bool exec_child : {true, false}) {
    EXPECT_EQ(ChildProcess::run_function([exec_child] { return child_ends_with_its_parent(exec_child); })
                  .wait()
                  .shell_status(),
              0)
        << (exec_child ? "program" : "function");
  }
}

TEST(ChildProcessTest, AChildStartedWithoutTheSignalOutlivesItsParent) {
  const auto check = [] {
    ::alarm(10);
    if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) return 10;
    int fds[2];
    if (::pipe(fds) != 0) return 11;
    ChildProcess parent = ChildProcess::run_function([fds]() -> int {
      ChildOptions o;
      o.parent_death_signal = 0;
      // It waits for a byte the subreaper sends once the parent has died.
      o.input = Stream::descriptor(fds[0]);
      ChildProcess reader("/bin/sh", {"-c", "read x; exit 7"}, o);
      ::_exit(reader.started() ? 0 : 1);
    });
    if (parent.wait().code != 0) return 12;
    (void)!::write(fds[1], "\n", 1);
    int status = 0;
    if (::waitpid(-1, &status, 0) <= 0) return 13;
    return WIFEXITED(status) && WEXITSTATUS(status) == 7 ? 0 : 14;
  };
  EXPECT_EQ(ChildProcess::run_function(check).wait().shell_status(), 0);
}

}  // namespace
