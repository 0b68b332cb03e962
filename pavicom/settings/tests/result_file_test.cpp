/*
 * Publishes key and value pairs and checks the text of the resulting Pavicom.ini, the folder
 * chosen for it and the cases that are refused. The file goes to the runtime folder when
 * XDG_RUNTIME_DIR names one, else to a per-user folder below TMPDIR.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "log_fixture.h"
#include "platform/profile.h"
#include "settings/result_file.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_dir.h"

namespace {

using pavicom::publish_result;

class ResultFile : public testing::Test {
 protected:
  pavicom_test::LibraryFolders folders_;
  // Declared after folders_, whose temp path it needs. The user id in the name keeps users of a
  // shared temporary folder apart.
  const std::string own_folder_ = folders_.temp.path() + "/pavicom-" + std::to_string(::geteuid());
};

TEST_F(ResultFile, EachValueIsOnDiskAtOnceAndEarlierKeysStay) {
  ASSERT_TRUE(publish_result("power", "1"));
  const std::string path = own_folder_ + "/Pavicom.ini";
  EXPECT_EQ(testsupport::read_file(path), "[Pavicom]\r\npower=1\r\n");
  ASSERT_TRUE(publish_result("model", "X-55"));
  ASSERT_TRUE(publish_result("power", "0"));
  // "power" changes on its own line instead of being appended again, so it stays ahead of "model".
  EXPECT_EQ(testsupport::read_file(path), "[Pavicom]\r\npower=0\r\nmodel=X-55\r\n");

  struct stat st {};
  ASSERT_EQ(::stat(own_folder_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, ::geteuid());
}

TEST_F(ResultFile, GoesToThePrivateRuntimeFolderWhenThereIsOne) {
  testsupport::TempDir runtime;
  ASSERT_EQ(::chmod(runtime.path().c_str(), 0700), 0);
  // Overrides the fixture's setting, under which no runtime folder is given, until the test ends.
  testsupport::ScopedEnv xdg("XDG_RUNTIME_DIR", runtime.path());
  ASSERT_TRUE(publish_result("input", "10"));
  EXPECT_EQ(platform::read_profile_string(runtime.file("Pavicom.ini"), "Pavicom", "input", ""),
            "10");
}

TEST_F(ResultFile, NothingIsPublishedWithoutAPrivateFolderOrAKey) {
  ASSERT_EQ(::mkdir(own_folder_.c_str(), 0777), 0);
  // mkdir is subject to the umask; chmod makes sure the folder is really open to others.
  ASSERT_EQ(::chmod(own_folder_.c_str(), 0777), 0);  // another user could plant the file
  std::string error;
  EXPECT_FALSE(publish_result("power", "1", &error));
  EXPECT_NE(error.find("other users have access"), std::string::npos) << error;
  EXPECT_TRUE(testsupport::list_dir(own_folder_).empty());

  // With the folder private again, the refusals below can come only from the empty key and from
  // the line break, which would add a "model" line of its own.
  ASSERT_EQ(::chmod(own_folder_.c_str(), 0700), 0);
  EXPECT_FALSE(publish_result("", "1", &error));
  EXPECT_FALSE(publish_result("power", "1\r\nmodel=forged", &error));
  EXPECT_TRUE(testsupport::list_dir(own_folder_).empty());
}

}  // namespace
