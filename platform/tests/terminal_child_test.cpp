#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <sstream>
#include <string>

#include "platform/child_process.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_dir.h"

namespace {

using platform::ChildOptions;
using platform::ChildProcess;
using std::chrono::milliseconds;

constexpr milliseconds kPatience{10000};  // only reached when the test fails

ChildOptions on_terminal() {
  ChildOptions o;
  o.on_terminal = true;
  return o;
}

platform::LineReader lines_of(const ChildProcess& child) {
  return platform::LineReader(platform::UniqueFd(::dup(child.terminal())));
}

TEST(TerminalChildTest, RunsRawOnATerminalOfItsOwnAsASessionLeader) {
  // The shell answers a line and shows its own /proc stat: pid (comm) state ppid pgrp session tty.
  ChildProcess sh("/bin/sh", {"-c", "read line; echo \"got $line\"; cat /proc/$$/stat"}, on_terminal());
  ASSERT_TRUE(sh.started()) << sh.error();
  ASSERT_GE(sh.terminal(), 0);
  ASSERT_EQ(::write(sh.terminal(), "abc\n", 4), 4);
  platform::LineReader lines = lines_of(sh);
  // Raw: no echo of "abc", and no carriage return put before the line feed.
  EXPECT_EQ(lines.read_line(kPatience), "got abc");
  const std::optional<std::string> stat = lines.read_line(kPatience);
  ASSERT_TRUE(stat.has_value());
  std::istringstream fields(stat->substr(stat->rfind(')') + 2));
  std::string state;
  pid_t parent = 0, group = 0, session = 0;
  int terminal = 0;
  fields >> state >> parent >> group >> session >> terminal;
  EXPECT_EQ(group, sh.pid());
  EXPECT_EQ(session, sh.pid());
  EXPECT_NE(terminal, 0);  // its controlling terminal
  EXPECT_EQ(sh.wait().code, 0);
  EXPECT_EQ(lines.read_line(kPatience), std::nullopt);  // the terminal ends with the child
}

// Stopping signals the whole group: a background child of the shell that ignores the hang-up a
// dying session leader causes is still ended by SIGTERM.
int stop_reaches_the_whole_group() {
  ::alarm(10);  // a grandchild left running ends this check by SIGALRM, not by a hang
  if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) return 10;
  ChildProcess sh("/bin/sh", {"-c", "trap '' HUP; sleep 30 & echo $!; wait"}, on_terminal());
  if (!sh.started()) return 11;
  platform::LineReader lines = lines_of(sh);
  const std::optional<std::string> line = lines.read_line(kPatience);
  if (!line) return 12;
  const pid_t grandchild = static_cast<pid_t>(std::stol(*line));
  if (sh.stop(SIGTERM).signal != SIGTERM) return 13;
  int status = 0;
  if (::waitpid(grandchild, &status, 0) != grandchild) return 14;
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM ? 0 : 15;
}

TEST(TerminalChildTest, StoppingEndsEverythingItStarted) {
  EXPECT_EQ(ChildProcess::run_function(stop_reaches_the_whole_group).wait().shell_status(), 0);
}

TEST(TerminalChildTest, AProgramThatCannotRunLeavesNoTerminal) {
  ChildProcess missing("/nonexistent/program", {}, on_terminal());
  EXPECT_FALSE(missing.started());
  EXPECT_EQ(missing.error_number(), ENOENT);
  EXPECT_EQ(missing.terminal(), -1);
}

TEST(FindOnPathTest, FindsTheFirstExecutableFileOfTheName) {
  testsupport::TempDir dir;
  dir.write("plain/tool", "not executable");
  const std::string found = dir.write("bin/tool", "#!/bin/sh\n");
  ASSERT_EQ(::chmod(found.c_str(), 0755), 0);
  dir.write("folder/tool/inside", "");  // a folder of the name
  const std::string search = dir.file("missing") + ":" + dir.file("plain") + ":" + dir.file("folder") +
                             ":" + dir.file("bin");
  testsupport::ScopedEnv path("PATH", search);
  const struct {
    std::string name;
    std::optional<std::string> expected;
  } cases[] = {
      {"tool", found},               // past a missing folder, a plain file and a folder
      {"other", std::nullopt},       // nowhere
      {"./tool", "./tool"},          // a name with a '/' is a path already
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::find_on_path(c.name), c.expected) << c.name;
}

}  // namespace
