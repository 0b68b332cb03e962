#include <gtest/gtest.h>

#include <filesystem>

#include "platform/file_copy.h"
#include "testsupport/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::read_file;
using testsupport::TempDir;

// A copy writes a file of its own beside the target: a link planted at a name beside it, or
// at the target itself, never leads the copy out of the folder.
TEST(FileCopy, WritesThroughNoLink) {
  TempDir dir;
  const std::string victim = dir.write("victim", "keep me\n");
  const std::string from = dir.write("work/from.csv", "1,2,3\n");
  const std::string to = dir.file("work/to.csv");
  fs::create_symlink("../victim", to + ".partial");
  ASSERT_TRUE(platform::copy_file(from, to));
  EXPECT_EQ(read_file(to), "1,2,3\n");
  EXPECT_FALSE(fs::is_symlink(to));
  EXPECT_EQ(read_file(victim), "keep me\n");

  fs::remove(to);
  fs::create_symlink("../victim", to);
  ASSERT_TRUE(platform::copy_file(from, to));
  EXPECT_FALSE(fs::is_symlink(to));  // the link is replaced, not written through
  EXPECT_EQ(read_file(victim), "keep me\n");
}

TEST(FileCopy, FailuresSayWhichSideFailed) {
  TempDir dir;
  const std::string to = dir.write("to.csv", "old\n");
  platform::CopyFailure failure = platform::CopyFailure::kNone;
  for (const std::string& from : {dir.file("missing.csv"), dir.path(), std::string("/dev/zero")}) {
    EXPECT_FALSE(platform::copy_file(from, to, &failure)) << from;
    EXPECT_EQ(failure, platform::CopyFailure::kSource) << from;
  }
  EXPECT_EQ(read_file(to), "old\n");
  EXPECT_FALSE(platform::copy_file(to, dir.file("no/folder.csv"), &failure));
  EXPECT_EQ(failure, platform::CopyFailure::kCreate);
  EXPECT_TRUE(platform::copy_file(to, dir.file("copy.csv"), &failure));
  EXPECT_EQ(failure, platform::CopyFailure::kNone);
}

}  // namespace
