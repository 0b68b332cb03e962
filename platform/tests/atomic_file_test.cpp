#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "platform/atomic_file.h"

namespace {

namespace fs = std::filesystem;

class AtomicFile : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("atomic_file_test_" + std::to_string(::getpid()) + "_" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  size_t entries() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }

  fs::path dir_;
};

TEST_F(AtomicFile, ReplacesTheWholeFileAndLeavesNothingBeside) {
  const fs::path target = dir_ / "out.csv";
  ASSERT_TRUE(platform::write_file_atomically(target, "a much longer first content\n"));
  ASSERT_TRUE(platform::write_file_atomically(target, "short\n"));
  EXPECT_EQ(slurp(target), "short\n");
  EXPECT_EQ(entries(), 1u);
  EXPECT_NE(fs::status(target).permissions() & fs::perms::owner_read, fs::perms::none);
}

TEST_F(AtomicFile, FailureKeepsTheOldFileAndSaysWhy) {
  std::string error;
  EXPECT_FALSE(platform::write_file_atomically(dir_ / "missing" / "out.csv", "x", &error));
  EXPECT_NE(error.find("cannot create"), std::string::npos) << error;

  // The target is a folder: the rename fails after the content was written beside it.
  fs::create_directories(dir_ / "folder" / "inner");
  error.clear();
  EXPECT_FALSE(platform::write_file_atomically(dir_ / "folder", "x", &error));
  EXPECT_NE(error.find("cannot rename"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(dir_ / "folder" / "inner"));
  EXPECT_EQ(entries(), 1u);  // no temporary file left behind
}

TEST_F(AtomicFile, FilesThatBelongTogetherAreAllWrittenOrNoneIs) {
  const fs::path table = dir_ / "table.csv", setting = dir_ / "setting.txt";
  ASSERT_TRUE(platform::write_files_atomically({{table.string(), "old table\n"}, {setting.string(), "old\n"}}));
  EXPECT_EQ(slurp(table), "old table\n");
  EXPECT_EQ(slurp(setting), "old\n");

  // The second file cannot be written: the first keeps its old content and nothing is left beside.
  std::string error;
  EXPECT_FALSE(platform::write_files_atomically(
      {{table.string(), "new table\n"}, {(dir_ / "missing" / "setting.txt").string(), "new\n"}}, &error));
  EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
  EXPECT_EQ(slurp(table), "old table\n");
  EXPECT_EQ(entries(), 2u);
}

}  // namespace
