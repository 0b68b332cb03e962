/*
 * Checks a lock shared between processes by name, where each name stands for a file in one lock
 * folder. Opening the file and taking the lock are separate steps: the constructor opens,
 * try_lock_for waits on the clock it is given, and unlock, the destructor or the end of the
 * process releases.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/clock.h"
#include "platform/named_lock.h"
#include "testsupport/forked_child.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using platform::NamedLock;
using testsupport::ForkedChild;

class NamedLockTest : public testing::Test {
 protected:
  testsupport::TempDir dir_;
  // Uses dir_ in its initializer, so it must stay declared after it.
  testsupport::ScopedEnv lock_dir_{"PVS_LOCK_DIR", dir_.path()};
  platform::ManualClock clock_;
};

TEST_F(NamedLockTest, FileNamesStayInTheFolderAndNeverCollide) {
  // A space becomes an underscore, so a real underscore must be written as %5F to keep the two
  // names apart. A slash becomes %2F, which makes "../etc/passwd" a single file name inside the
  // folder.
  const struct {
    const char* name;
    const char* file;
  } cases[] = {
      {"PVS Com Controller Lock COM3", "PVS_Com_Controller_Lock_COM3.lock"},
      {"PVS_Com", "PVS%5FCom.lock"},  // not the file of "PVS Com"
      {"../etc/passwd", "..%2Fetc%2Fpasswd.lock"},
      {"Global\\x", "Global%5Cx.lock"},
      {"caf\xC3\xA9", "caf%C3%A9.lock"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::lock_file_name(c.name), c.file) << c.name;
}

TEST_F(NamedLockTest, FileIsCreatedForEveryUserWhateverTheUmask) {
  // With this mask a plain creation with mode 0666 would end as 0600. The mask belongs to the
  // whole process, so it is put back right after the constructor.
  const mode_t old_mask = ::umask(077);
  NamedLock lock("mode check");
  ::umask(old_mask);
  ASSERT_TRUE(lock.opened()) << lock.error();
  EXPECT_EQ(lock.path(), dir_.file("mode_check.lock"));
  struct stat st {};
  ASSERT_EQ(::stat(lock.path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666u);
  EXPECT_FALSE(lock.locked());  // opening does not lock
}

TEST_F(NamedLockTest, PlantedLinkIsRefusedWithAReason) {
  const std::string target = dir_.write("victim", "keep");
  ASSERT_EQ(::symlink(target.c_str(), dir_.file("planted.lock").c_str()), 0);
  NamedLock lock("planted");
  EXPECT_FALSE(lock.opened());
  EXPECT_NE(lock.error().find("symbolic link"), std::string::npos) << lock.error();
  EXPECT_FALSE(lock.try_lock_for(clock_, 0ms));
  EXPECT_EQ(testsupport::read_file(target), "keep");
}

TEST_F(NamedLockTest, TwoLocksOfOneNameInOneProcessExcludeEachOther) {
  NamedLock first("same name"), second("same name"), other("other name");
  ASSERT_TRUE(first.try_lock_for(clock_, 0ms));
  // Both objects live in one process, so locks owned per process, such as fcntl record locks,
  // would wrongly let the second one in.
  EXPECT_FALSE(second.try_lock_for(clock_, 200ms));
  EXPECT_EQ(clock_.slept(), 200ms);  // it waited the whole time, on the clock it was given
  EXPECT_TRUE(other.try_lock_for(clock_, 0ms));
  first.unlock();
  EXPECT_TRUE(second.try_lock_for(clock_, 0ms));
}

TEST_F(NamedLockTest, SecondProcessWaitsAndFailsUntilTheHolderIsKilled) {
  ForkedChild holder([](const ForkedChild::Ready& ready) {
    NamedLock lock("port");
    if (!lock.try_lock_for(platform::system_clock(), 0ms)) return 1;
    ready();
    for (;;) ::pause();
  });
  // Without this wait the parent could take the lock before the child does.
  ASSERT_TRUE(holder.wait_ready());

  NamedLock lock("port");
  ASSERT_TRUE(lock.opened()) << lock.error();
  EXPECT_FALSE(lock.try_lock_for(clock_, 1000ms));
  EXPECT_EQ(clock_.slept(), 1000ms);

  // The child never leaves its loop, so no destructor frees the lock there; it has to go with the
  // process.
  holder.kill();
  EXPECT_TRUE(lock.try_lock_for(clock_, 0ms));  // freed at once: no wait needed
}

TEST_F(NamedLockTest, DestructorReleasesTheLock) {
  {
    NamedLock lock("scoped");
    ASSERT_TRUE(lock.try_lock_for(clock_, 0ms));
  }
  NamedLock again("scoped");
  EXPECT_TRUE(again.try_lock_for(clock_, 0ms));
}

}  // namespace
