#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include "platform/atomic_file.h"
#include "testsupport/run_process.h"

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

// A file the user has made read-only is never replaced: it counts as a file that cannot be
// created, keeps its content and stays read-only.
TEST_F(AtomicFile, NeverReplacesAReadOnlyFile) {
  const fs::path target = dir_ / "out.csv";
  ASSERT_TRUE(platform::write_file_atomically(target, "mine\n"));
  const fs::perms read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(target, read_only);
  std::string error;
  platform::WriteFailure failure = platform::WriteFailure::kNone;
  EXPECT_FALSE(platform::write_file_atomically(target, "new\n", &error, &failure));
  EXPECT_EQ(failure, platform::WriteFailure::kCreate);
  EXPECT_NE(error.find("read-only"), std::string::npos) << error;
  EXPECT_FALSE(platform::write_files_atomically({{(dir_ / "other.csv").string(), "x\n"},
                                                 {target.string(), "y\n"}}));
  EXPECT_EQ(slurp(target), "mine\n");
  EXPECT_EQ(fs::status(target).permissions(), read_only);
  EXPECT_EQ(entries(), 1u);  // the other file of the group was not written either
}

// Where the folder takes no new file but its files are writable, a file is written in place;
// a write that fails there puts the old content back.
TEST_F(AtomicFile, WritesInPlaceWhereOnlyTheFilesAreWritable) {
  const fs::path target = dir_ / "out.csv";
  ASSERT_TRUE(platform::write_file_atomically(target, "old content\n"));
  fs::permissions(target, fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec));
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const std::string path = target.string(), absent = (dir_ / "absent.csv").string();
  const int result = testsupport::run_unprivileged([&] {
    platform::WriteFailure failure = platform::WriteFailure::kNone;
    if (!platform::write_file_atomically(path, "new\n", nullptr, &failure)) return 1;
    if (platform::write_file_atomically(absent, "x\n", nullptr, &failure)) return 2;
    if (failure != platform::WriteFailure::kCreate) return 3;
    // No room for the new content: the write fails and the file keeps what it held.
    const rlimit limit{100, 100};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::signal(SIGXFSZ, SIG_IGN);
    if (platform::write_file_atomically(path, std::string(1000, 'x'), nullptr, &failure)) return 4;
    return failure == platform::WriteFailure::kWrite ? 0 : 5;
  });
  fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(slurp(target), "new\n");
  EXPECT_EQ(entries(), 1u);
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
