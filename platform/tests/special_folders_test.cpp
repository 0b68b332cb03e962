/*
 * Checks how the folder lookups follow environment variables, what they fall back to, and when the
 * per-user temporary folder is created, reused or refused. ScopedEnv objects set the variables
 * before each lookup, and the fixture points TMPDIR at a fresh folder, so own_ is the path
 * expected there. A refusal comes back as an empty string with its reason in the error text.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/module_path.h"
#include "platform/special_folders.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_dir.h"

namespace {

using testsupport::ScopedEnv;

TEST(SpecialFolders, HostAndApplicationDataFoldersTakeTheirVariables) {
  testsupport::TempDir dir;
  {
    // The added slash must be dropped again: the folder is expected without it and the file path
    // with a single separator.
    ScopedEnv host("PVS_HOST_DIR", dir.path() + "/");
    ScopedEnv data("PVS_PROGRAMDATA", dir.path());
    EXPECT_EQ(platform::host_program_folder(), dir.path());
    EXPECT_EQ(platform::host_program_file("Pavisto.ini"), dir.path() + "/Pavisto.ini");
    EXPECT_EQ(platform::common_app_data_folder(), dir.path());
    EXPECT_EQ(platform::host_program_name(), "platform_tests");  // the executable, not the variable
  }
  // For the host folder an empty variable counts as not set, and the executable's folder is used,
  // without its trailing slash.
  ScopedEnv host("PVS_HOST_DIR", "");
  ScopedEnv data("PVS_PROGRAMDATA", std::nullopt);
  EXPECT_EQ(platform::host_program_folder() + "/", platform::executable_dir());
  EXPECT_EQ(platform::common_app_data_folder(), "/var/tmp");
}

class UserTempFolder : public testing::Test {
 protected:
  std::string folder(std::string* error) { return platform::user_temp_folder(error); }

  // Members are initialised in order of declaration; dir_ comes first because tmpdir_ and own_
  // take its path.
  testsupport::TempDir dir_;
  ScopedEnv tmpdir_{"TMPDIR", dir_.path()};
  ScopedEnv runtime_{"XDG_RUNTIME_DIR", std::nullopt};
  const std::string own_ = dir_.path() + "/pavicom-" + std::to_string(::geteuid());
};

TEST_F(UserTempFolder, IsCreatedPrivateWhateverTheUmask) {
  // With a mask of 0 nothing is filtered out, so a folder created with wider rights would fail the
  // 0700 check. The old mask returns before the first ASSERT, which may leave the test early.
  const mode_t old_mask = ::umask(0);
  std::string error;
  const std::string got = folder(&error);
  ::umask(old_mask);
  ASSERT_EQ(got, own_) << error;
  struct stat st {};
  // lstat does not follow links, so a link to a folder could not pass.
  ASSERT_EQ(::lstat(got.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(folder(&error), own_);  // found again as it was left
}

TEST_F(UserTempFolder, RuntimeFolderWinsWhenItIsPrivate) {
  const std::string runtime = dir_.path() + "/run";
  ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
  ScopedEnv xdg("XDG_RUNTIME_DIR", runtime);
  std::string error;
  EXPECT_EQ(folder(&error), runtime) << error;
  EXPECT_FALSE(testsupport::file_exists(own_));
}

TEST_F(UserTempFolder, RefusesAFolderThatIsNotTheUsersOwn) {
  // Private and owned by the user, so only the link itself can cause the refusal.
  const std::string elsewhere = dir_.path() + "/elsewhere";
  ASSERT_EQ(::mkdir(elsewhere.c_str(), 0700), 0);
  const struct {
    const char* label;
    std::function<void()> plant;
    const char* reason;
  } cases[] = {
      {"a link to a private folder", [&] { ::symlink(elsewhere.c_str(), own_.c_str()); },
       "symbolic link"},
      {"a folder open to others", [&] { ::mkdir(own_.c_str(), 0700), ::chmod(own_.c_str(), 0755); },
       "other users have access"},
      {"a file", [&] { testsupport::write_file(own_, "x"); }, "not a folder"},
  };
  // The previous case may have left a link, a file or a folder, so both removals are tried and the
  // one that does not fit simply fails.
  for (const auto& c : cases) {
    ::unlink(own_.c_str());
    ::rmdir(own_.c_str());
    c.plant();
    std::string error;
    EXPECT_EQ(folder(&error), "") << c.label;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.label << ": " << error;
  }
}

TEST_F(UserTempFolder, RefusesAnotherUsersFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
  ASSERT_EQ(::mkdir(own_.c_str(), 0700), 0);
  // The mode stays 0700, which leaves the owner as the only ground for refusal.
  ASSERT_EQ(::chown(own_.c_str(), 65534, 65534), 0);
  std::string error;
  EXPECT_EQ(folder(&error), "");
  EXPECT_NE(error.find("belongs to user 65534"), std::string::npos) << error;
}

}  // namespace
