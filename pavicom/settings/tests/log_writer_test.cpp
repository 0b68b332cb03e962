/*
 * Drives the log writer against temporary folders and reads the files back through log_lines and
 * parse_log_line. Settings go into Pavisto.ini before a writer is made, so a test that changes
 * them makes a new writer. Writers in this process use the fixture's manual clock, whose slept()
 * total shows how long a busy log held them up. Children are forked where two processes or users
 * have to meet on the same file.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "log_fixture.h"
#include "platform/clock.h"
#include "settings/folder_chain.h"
#include "settings/log_writer.h"
#include "testsupport/forked_child.h"
#include "testsupport/run_process.h"
#include "testsupport/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using pavicom::LogWriter;
using pavicom_test::log_lines;
using pavicom_test::parse_log_line;
using testsupport::file_exists;
using testsupport::read_file;

// Whether `line` is a line of this test program with that level and text.
bool is_line(const std::string& line, const std::string& level, const std::string& text) {
  // The pid check ties the line to this very process; a line from a forked child would not match.
  const auto parts = parse_log_line(line);
  return parts && parts->level == level && parts->program == "pavicom_settings_tests" &&
         parts->pid == ::getpid() && parts->text == text;
}

TEST(LogLine, HasTheExactFormat) {
  std::tm t{};
  t.tm_year = 2021 - 1900;
  // tm_mon counts from 0, so 5 is June and prints as "06".
  t.tm_mon = 5;
  t.tm_mday = 23;
  t.tm_hour = 6;
  t.tm_min = 28;
  t.tm_sec = 30;
  const struct {
    int level;
    const char* line;
  } cases[] = {
      {0, "2021/06/23 06:28:30: Trace: [host-1234] COM port Closed\r\n"},
      {1, "2021/06/23 06:28:30: ERROR: [host-1234] COM port Closed\r\n"},
      {-1, "2021/06/23 06:28:30: ERROR: [host-1234] COM port Closed\r\n"},
      {7, "2021/06/23 06:28:30: ERROR: [host-1234] COM port Closed\r\n"},
  };
  // Level 0 alone is expected as Trace here; 1, -1 and 7 come out as ERROR, so an unknown level is
  // not played down.
  for (const auto& c : cases) {
    EXPECT_EQ(pavicom::format_log_line(t, c.level, "[host-1234]", "COM port Closed"), c.line);
  }
}

// The folders are redirected before a test body makes its first writer, so nothing reaches the
// real application data.
class LogWriterTest : public testing::Test {
 protected:
  std::string default_log() const {
    return folders_.data.path() + "/Norvale/Pavisto/Log/Pavicom.log";
  }

  pavicom_test::LibraryFolders folders_;
  platform::ManualClock clock_;
};

TEST_F(LogWriterTest, WithoutSettingsTheLogGoesBelowTheApplicationDataFolder) {
  LogWriter log(clock_);
  EXPECT_EQ(log.location().folder, folders_.data.path() + "/Norvale/Pavisto/Log");
  // The default MaxSize of 5 counts in MiB: 5 * 1048576 = 5242880 bytes.
  EXPECT_EQ(log.location().limit_bytes, 5 * 1048576);
  log.write(pavicom::kLogTrace, "Try to open COM3 ...");
  log.write(pavicom::kLogError, "Timeout...");
  // log_once takes no writer, yet its line has to land in the same file, after the two before it.
  pavicom::log_once(pavicom::kLogTrace, "[GetIF] Found 0 interfaces.");

  const std::vector<std::string> lines = log_lines(default_log());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(is_line(lines[0], "Trace", "Try to open COM3 ...")) << lines[0];
  EXPECT_TRUE(is_line(lines[1], "ERROR", "Timeout...")) << lines[1];
  EXPECT_TRUE(is_line(lines[2], "Trace", "[GetIF] Found 0 interfaces.")) << lines[2];
  EXPECT_FALSE(clock_.slept() > 0ms);  // the lock was free
}

TEST_F(LogWriterTest, FolderIsResolvedPerFolderRelative) {
  // The working folder is process-wide. It is moved to a temporary one because case "0" writes
  // relative to it, and is moved back at the end for the tests that follow.
  testsupport::TempDir cwd;
  const std::string saved_cwd = std::filesystem::current_path();
  ASSERT_EQ(::chdir(cwd.path().c_str()), 0);
  // The same "logs" resolves to three different places, so each case starts with an empty log and
  // must end with one line. The last case shows that an absolute folder is taken as it is,
  // whatever FolderRelative says.
  const struct {
    const char* relative;
    std::string folder;
    std::string expected;
  } cases[] = {
      {"0", "logs", "logs"},  // against the current folder
      {"1", "logs", folders_.data.path() + "/logs"},
      {"2", "logs", folders_.host.path() + "/logs"},
      {"7", folders_.temp.file("abs/logs"), folders_.temp.file("abs/logs")},
  };
  for (const auto& c : cases) {
    folders_.settings("[Log]\nFolder=" + c.folder + "\nFolderRelative=" + c.relative + "\n");
    LogWriter log(clock_);
    EXPECT_EQ(log.location().folder, c.expected) << c.relative;
    log.write(0, "here");
    EXPECT_EQ(log_lines(c.expected + "/Pavicom.log").size(), 1u) << c.relative;
  }
  // The relative path checked in the loop depends on the working folder; this absolute one proves
  // where "logs" really was.
  EXPECT_TRUE(file_exists(cwd.file("logs/Pavicom.log")));
  ASSERT_EQ(::chdir(saved_cwd.c_str()), 0);
}

TEST_F(LogWriterTest, MaxSizeZeroKeepsOneLineAndTheOneBeforeIt) {
  // With a limit of 0 bytes, a log that holds anything is over it. Writing "second" moves "first"
  // to .old, and writing "third" moves "second" there, which replaces "first".
  folders_.settings("[Log]\nMaxSize=0\n");
  LogWriter log(clock_);
  for (const char* text : {"first", "second", "third"}) log.write(0, text);
  const std::vector<std::string> current = log_lines(default_log());
  const std::vector<std::string> old = log_lines(default_log() + ".old");
  ASSERT_EQ(current.size(), 1u);
  ASSERT_EQ(old.size(), 1u);
  EXPECT_TRUE(is_line(current[0], "Trace", "third")) << current[0];
  EXPECT_TRUE(is_line(old[0], "Trace", "second")) << old[0];
}

TEST_F(LogWriterTest, ExactlyTheLimitIsKeptOneByteMoreIsRotated) {
  folders_.settings("[Log]\nMaxSize=1\n");
  for (const size_t size : {size_t{1048576}, size_t{1048577}}) {
    // Made before the filler is written, because the constructor creates the folder the filler
    // goes into.
    LogWriter log(clock_);
    testsupport::write_file(default_log(), std::string(size, 'x'));
    ::unlink((default_log() + ".old").c_str());
    log.write(0, "next");
    const bool rotated = size > 1048576;
    EXPECT_EQ(file_exists(default_log() + ".old"), rotated) << size;
    // Below or at the limit the new line is appended behind the filler, so only the first `size`
    // bytes are compared; after a rotation the filler is in .old.
    EXPECT_EQ(read_file(rotated ? default_log() + ".old" : default_log()).substr(0, size),
              std::string(size, 'x'));
    EXPECT_EQ(log_lines(default_log()).size(), 1u) << size;  // the filler has no CR LF
  }
}

TEST_F(LogWriterTest, FolderThatCannotBeCreatedDropsLinesQuietly) {
  // A regular file as parent makes the folder impossible to create, even for root, which
  // permissions would not stop.
  const std::string file = folders_.temp.write("plain-file", "x");
  folders_.settings("[Log]\nFolder=" + file + "/Log\n");
  LogWriter log(clock_);
  log.write(1, "lost");
  pavicom::log_once(0, "lost too");
  EXPECT_EQ(read_file(file), "x");
  // Confirms that the chain really fails here, so the lines were lost for the reason under test.
  EXPECT_NE(pavicom::CreateFolderChain(file + "/Log"), 0);
}

TEST_F(LogWriterTest, LinksPlantedInTheSharedFolderAreNotFollowed) {
  LogWriter log(clock_);  // creates the folder
  const std::string victim = folders_.temp.write("victim", "keep");
  // symlink fails if the name exists, so this also relies on the constructor creating the folder
  // but no log file yet.
  ASSERT_EQ(::symlink(victim.c_str(), default_log().c_str()), 0);
  log.write(0, "not through the link");
  EXPECT_EQ(read_file(victim), "keep");

  // A rotation moves a link aside without touching what it points to.
  ::unlink(default_log().c_str());
  testsupport::write_file(default_log(), "full");
  // Now the log is a regular file and .old is the link. The rotation has to replace the link
  // itself: written through it, "full" would end up in the victim.
  ASSERT_EQ(::symlink(victim.c_str(), (default_log() + ".old").c_str()), 0);
  folders_.settings("[Log]\nMaxSize=0\n");
  LogWriter(clock_).write(0, "after rotation");
  EXPECT_EQ(read_file(victim), "keep");
  EXPECT_EQ(read_file(default_log() + ".old"), "full");
  EXPECT_EQ(log_lines(default_log()).size(), 1u);
}

TEST_F(LogWriterTest, AChainLaidByAnotherUserTakesNoLog) {
  // Switching to another user id needs root, so other runs skip the test.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  // The application-data folder open to all, as /var/tmp; the other user makes Norvale and
  // links Norvale/Pavisto to a folder of root's before root's first run.
  const std::string data = folders_.data.path();
  // The sticky bit lets any user create entries but not remove those of others.
  ASSERT_EQ(::chmod(data.c_str(), 01777), 0);
  const std::string roots = folders_.temp.file("roots");
  ASSERT_EQ(::mkdir(roots.c_str(), 0755), 0);
  // The child's exit code is 0 only when both the folder and the link were made, so the test does
  // not go on with half a trap.
  ASSERT_EQ(testsupport::run_as_user(65534, 65534, [&] {
              return ::mkdir((data + "/Norvale").c_str(), 0777) == 0 &&
                             ::symlink(roots.c_str(), (data + "/Norvale/Pavisto").c_str()) == 0
                         ? 0
                         : 1;
            }),
            0);
  LogWriter log(clock_);
  log.write(0, "nowhere");
  pavicom::log_once(1, "nowhere either");
  // An empty folder is how the writer shows that it has no place to log; root's own folder must
  // stay empty too.
  EXPECT_TRUE(log.location().folder.empty());
  EXPECT_TRUE(testsupport::list_dir(roots).empty());
}

TEST_F(LogWriterTest, TwoProcessesWritingAtOnceLeaveWholeLines) {
  constexpr int kLines = 300;
  // Returns the body of one child. The mark is captured by value because the body runs after this
  // call has returned. The writer is made after ready(), so both children may also race to create
  // the folders.
  const auto writer = [](char mark) {
    return [mark](const testsupport::ForkedChild::Ready& ready) {
      ready();
      LogWriter log;
      for (int i = 0; i < kLines; ++i) {
        log.write(0, std::string(400, mark) + " " + std::to_string(i));
      }
      return 0;
    };
  };
  testsupport::ForkedChild a(writer('a')), b(writer('b'));
  ASSERT_TRUE(a.wait_ready());
  ASSERT_TRUE(b.wait_ready());
  EXPECT_EQ(a.wait(), 0);
  EXPECT_EQ(b.wait(), 0);

  const std::vector<std::string> lines = log_lines(default_log());
  // 600 lines of under 500 bytes stay far below the default 5 MiB, so no rotation can take lines
  // away.
  ASSERT_EQ(lines.size(), 2u * kLines);
  int next[2] = {0, 0};  // each process's lines arrive whole and in its own order
  for (const std::string& line : lines) {
    const auto parts = parse_log_line(line);
    ASSERT_TRUE(parts) << line;
    const std::string& text = parts->text;
    // 400 marks and a space make 401 characters; at least one digit must follow, which also keeps
    // the indexing below in range.
    ASSERT_GT(text.size(), 401u) << line;
    const char mark = text[0];
    ASSERT_TRUE(mark == 'a' || mark == 'b') << line;
    EXPECT_EQ(text.substr(0, 401), std::string(400, mark) + " ") << line;
    // 'a' uses counter 0 and 'b' counter 1. A lost, repeated or swapped line breaks the count.
    EXPECT_EQ(text.substr(401), std::to_string(next[mark - 'a']++)) << line;
  }
}

TEST_F(LogWriterTest, ALogHeldByAnotherUserDelaysAHandleOnlyBriefly) {
  LogWriter(clock_).write(0, "first");  // creates the log, open to every user
  // Lets the other user pass through the data folder to reach the log.
  ASSERT_EQ(::chmod(folders_.data.path().c_str(), 0755), 0);
  const std::string log_path = default_log();
  testsupport::ForkedChild holder([&](const testsupport::ForkedChild::Ready& ready) {
    // The group goes first, since after setuid the child may no longer change it. Without root the
    // holder stays the same user, and the lock still blocks.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 2;
    // flock works on a read-only descriptor, so being able to read the log is enough to hold it
    // up.
    const int fd = ::open(log_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) return 1;
    // Reported only once the lock is held, so the parent is sure to find the log busy.
    ready();
    for (;;) ::pause();
  });
  ASSERT_TRUE(holder.wait_ready());
  LogWriter log(clock_);
  // Waiting anew for each line would add up to five times kLogLockWait.
  for (int k = 0; k < 5; ++k) log.write(0, "line " + std::to_string(k));
  // One brief wait for the whole handle, and every line written all the same.
  EXPECT_EQ(clock_.slept(), pavicom::kLogLockWait);
  EXPECT_LE(pavicom::kLogLockWait, 100ms);
  // "first" and the five lines written while the lock was held.
  EXPECT_EQ(log_lines(log_path).size(), 6u);
  // The end of the child closes its descriptor, which releases the lock.
  holder.kill();
  // Once the file is free again, a full log is rotated as before.
  folders_.settings("[Log]\nMaxSize=0\n");
  LogWriter(clock_).write(0, "after");
  EXPECT_EQ(log_lines(log_path).size(), 1u);
  EXPECT_EQ(log_lines(log_path + ".old").size(), 6u);
}

}  // namespace
