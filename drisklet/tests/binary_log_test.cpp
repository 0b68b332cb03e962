/*
 * Checks the binary log at two levels. The formatting functions are given a fixed time and
 * compared as whole lines, while LogText is run against temporary folders and judged by what is on
 * disk afterwards. A log object only holds its path until a line is written, and a line that
 * cannot be written is lost without an error.
 */
#include "binary/binary_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "testsupport/scoped_env.h"
#include "testsupport/temp_dir.h"

namespace {

TEST(BinaryLog, LinesCarryTheLocalTimeAndDumpsTheirBytes) {
  std::tm t{};
  // tm_year counts from 1900 and tm_mon from 0, so 121 and 5 give 2021/06.
  t.tm_year = 121;
  t.tm_mon = 5;
  t.tm_mday = 23;
  t.tm_hour = 6;
  t.tm_min = 28;
  t.tm_sec = 30;
  EXPECT_EQ(drisklet::format_log_line(t, "CreateFile Error. strCOM = COM3"),
            "2021/06/23 06:28:30: CreateFile Error. strCOM = COM3\n");
  const uint8_t bytes[] = {0xAA, 0x0F, 0x00};
  // Each dumped byte brings its own leading space, hence two spaces after the equals sign here and
  // one when the dump is empty.
  EXPECT_EQ(drisklet::format_dump_line(t, "LeaveBinary send error.", bytes, 3),
            "2021/06/23 06:28:30: LeaveBinary send error. Buff =  AA 0F 00\n");
  EXPECT_EQ(drisklet::format_dump_line(t, "x", bytes, 0), "2021/06/23 06:28:30: x Buff = \n");
}

TEST(BinaryLog, LivesInTheApplicationDataFolderWhichTheFirstLineCreates) {
  testsupport::TempDir dir;
  const testsupport::ScopedEnv data("PVS_PROGRAMDATA", dir.path());
  drisklet::BinaryLog log = drisklet::BinaryLog::standard();
  const std::string folder = dir.path() + "/NORVALE/Huevarin/PavistoLog";
  EXPECT_EQ(log.path(), folder + "/Binary.txt");
  EXPECT_FALSE(testsupport::file_exists(folder));
  log.LogText("first");
  log.LogText("second");
  const std::string text = testsupport::read_file(log.path());
  // The stamp "2021/06/23 06:28:30: " takes 21 characters; the two texts with their newlines take
  // 6 and 7.
  ASSERT_EQ(text.size(), 2 * 21 + 6 + 7) << text;
  EXPECT_EQ(text.substr(21, 6), "first\n");
  EXPECT_EQ(text.substr(2 * 21 + 6), "second\n");
  // Every user's runs write to it.
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  // The mode is compared exactly, so a folder whose bits the umask had trimmed, such as 0755,
  // would fail.
  EXPECT_EQ(st.st_mode & 0777, 0777u);
}

TEST(BinaryLog, ALineThatCannotBeWrittenIsDropped) {
  testsupport::TempDir dir;
  // A link planted under the log's name is not followed.
  const std::string target = dir.write("target", "kept");
  ASSERT_EQ(::mkdir(dir.file("log").c_str(), 0777), 0);
  ASSERT_EQ(::symlink(target.c_str(), dir.file("log/Binary.txt").c_str()), 0);
  drisklet::BinaryLog(dir.file("log")).LogText("lost");
  EXPECT_EQ(testsupport::read_file(target), "kept");
  // A folder that cannot be made (a file stands in its way).
  drisklet::BinaryLog(dir.file("target/log")).LogText("lost");
  EXPECT_EQ(testsupport::read_file(target), "kept");
  // A link on the folder chain: nothing is made or written where it points.
  ASSERT_EQ(::mkdir(dir.file("elsewhere").c_str(), 0755), 0);
  ASSERT_EQ(::symlink(dir.file("elsewhere").c_str(), dir.file("NORVALE").c_str()), 0);
  drisklet::BinaryLog(dir.file("NORVALE/Huevarin/PavistoLog")).LogText("lost");
  EXPECT_TRUE(testsupport::list_dir(dir.file("elsewhere")).empty());
}

}  // namespace
