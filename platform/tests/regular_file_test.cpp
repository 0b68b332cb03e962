/*
 * Checks that only regular files are opened and read: a text file and an empty one succeed, while
 * the other paths tried are refused.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/regular_file.h"
#include "testsupport/temp_dir.h"

namespace {

using testsupport::TempDir;

TEST(RegularFile, ReadsOrdinaryFilesAndRefusesEverythingElseWithoutWaiting) {
  TempDir dir;
  std::string content = "unchanged";
  ASSERT_TRUE(platform::read_regular_file(dir.write("a.txt", "abc\n"), &content));
  EXPECT_EQ(content, "abc\n");
  ASSERT_TRUE(platform::read_regular_file(dir.write("empty.txt", ""), &content));
  EXPECT_EQ(content, "");

  // Nobody opens the other end of this pipe, so a plain blocking open for reading would hang the
  // test.
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // One marker serves all six paths; finding it intact after the loop shows that no refused read
  // touched the caller's string.
  content = "unchanged";
  for (const std::string& path : {fifo, dir.path(), dir.file("missing"), std::string("/dev/zero"),
                                  std::string("/dev/null"), std::string()}) {
    EXPECT_FALSE(platform::open_regular_file(path)) << path;
    EXPECT_FALSE(platform::read_regular_file(path, &content)) << path;
  }
  EXPECT_EQ(content, "unchanged");
}

}  // namespace
