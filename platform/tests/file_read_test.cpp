/*
 * Checks reading a regular file whole into a string or opening it as a stream, and the refusal of
 * folders, pipes, devices and missing paths. The caller chooses whether a link at the path is
 * followed or refused.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "platform/file_read.h"
#include "testsupport/temp_dir.h"

namespace {

using platform::FileRead;
using platform::Links;
using testsupport::TempDir;

TEST(FileRead, ReadsRegularFilesAndRefusesEverythingElseWithoutWaiting) {
  TempDir dir;
  std::string content = "unchanged";
  ASSERT_EQ(platform::read_regular_file(dir.write("a.txt", "abc\n"), Links::kFollow, &content),
            FileRead::kRead);
  EXPECT_EQ(content, "abc\n");
  ASSERT_EQ(platform::read_regular_file(dir.write("empty.txt", ""), Links::kFollow, &content),
            FileRead::kRead);
  EXPECT_EQ(content, "");
  const auto stream = platform::open_regular_file(dir.file("a.txt"));
  ASSERT_TRUE(stream);
  EXPECT_EQ(std::fgetc(stream.get()), 'a');

  const std::string fifo = dir.file("fifo");
  // Opening a pipe for reading normally blocks until a writer comes, and none ever does here, so a
  // plain blocking open would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string path;
    FileRead status;
  } refused[] = {
      {fifo, FileRead::kFailed},        {dir.path(), FileRead::kFailed},
      {"/dev/zero", FileRead::kFailed}, {"/dev/null", FileRead::kFailed},
      {dir.file("missing"), FileRead::kMissing}, {"", FileRead::kMissing},
  };
  for (const auto& r : refused) {
    std::string error;
    EXPECT_EQ(platform::read_regular_file(r.path, Links::kFollow, &content, &error), r.status) << r.path;
    EXPECT_FALSE(platform::open_regular_file(r.path)) << r.path;
  }
  // The last successful read was of the empty file, so an empty text here shows that no refused
  // read, not even of the endless /dev/zero, left bytes in it.
  EXPECT_EQ(content, "");
}

TEST(FileRead, ALinkIsFollowedOnlyWhenAsked) {
  TempDir dir;
  const std::string target = dir.write("a.txt", "abc\n");
  std::filesystem::create_symlink(target, dir.file("link"));
  std::string content, error;
  EXPECT_EQ(platform::read_regular_file(dir.file("link"), Links::kFollow, &content), FileRead::kRead);
  EXPECT_EQ(content, "abc\n");
  EXPECT_EQ(platform::read_regular_file(dir.file("link"), Links::kRefuse, &content, &error),
            FileRead::kFailed);
  EXPECT_EQ(error, dir.file("link") + " is a symbolic link");
}

}  // namespace
