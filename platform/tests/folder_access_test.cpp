#include <gtest/gtest.h>

#include <acl/libacl.h>
#include <fcntl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/folder_access.h"
#include "testsupport/temp_dir.h"

namespace {

std::string acl_text(const std::string& path, acl_type_t type) {
  acl_t acl = acl_get_file(path.c_str(), type);
  if (acl == nullptr) return "(none)";
  char* text = acl_to_any_text(acl, nullptr, ',', 0);
  std::string result = text != nullptr ? text : "(unreadable)";
  acl_free(text);
  acl_free(acl);
  return result;
}

mode_t mode_of(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(FolderAccess, EveryUserGetsTheFolderAndWhatIsCreatedInItLater) {
  testsupport::TempDir dir;
  const std::string folder = dir.file("Log");
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  std::string error;
  ASSERT_TRUE(platform::give_everyone_full_access(folder, &error)) << error;
  EXPECT_EQ(mode_of(folder), 0777u);
  EXPECT_EQ(acl_text(folder, ACL_TYPE_DEFAULT), "user::rwx,group::rwx,mask::rwx,other::rwx");

  // A private umask does not keep later files and folders from the others.
  const mode_t old_mask = ::umask(077);
  const int fd = ::open((folder + "/Pavicom.log").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0666);
  const int made = ::mkdir((folder + "/sub").c_str(), 0777);
  ::umask(old_mask);
  ASSERT_GE(fd, 0);
  ::close(fd);
  ASSERT_EQ(made, 0);
  EXPECT_EQ(mode_of(folder + "/Pavicom.log"), 0666u);
  EXPECT_EQ(mode_of(folder + "/sub"), 0777u);
  EXPECT_EQ(acl_text(folder + "/sub", ACL_TYPE_DEFAULT),
            "user::rwx,group::rwx,mask::rwx,other::rwx");
}

TEST(FolderAccess, RefusesALinkAndWhatIsNoFolder) {
  testsupport::TempDir dir;
  const std::string target = dir.file("private");
  ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
  ASSERT_EQ(::symlink(target.c_str(), dir.file("link").c_str()), 0);
  const std::string file = dir.write("file", "x");
  for (const std::string& path : {dir.file("link"), file, dir.file("missing")}) {
    std::string error;
    EXPECT_FALSE(platform::give_everyone_full_access(path, &error)) << path;
    EXPECT_NE(error.find("cannot open the folder"), std::string::npos) << error;
  }
  EXPECT_EQ(mode_of(target), 0700u);
  EXPECT_EQ(mode_of(file) & 0002, 0u);
}

}  // namespace
