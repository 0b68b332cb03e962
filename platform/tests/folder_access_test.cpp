#include <gtest/gtest.h>

#include <acl/libacl.h>
#include <fcntl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/folder_access.h"
#include "testsupport/run_process.h"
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

// A shared data folder like /var/tmp (root's, open to all, sticky) in which the user nobody lays
// parts of the chain before root's first run.
class SharedFolderChain : public testing::Test {
 protected:
  static constexpr uid_t kOther = 65534;

  SharedFolderChain() { ::chmod(data_.path().c_str(), 01777); }

  // Runs `plant` as the other user; true when it succeeded.
  static bool as_other(const std::function<bool()>& plant) {
    return testsupport::run_as_user(kOther, kOther, [&] { return plant() ? 0 : 1; }) == 0;
  }
  // A folder of root's (the target a planted link points at).
  std::string root_folder(const std::string& name) {
    const std::string folder = data_.file(name);
    ::mkdir(folder.c_str(), 0755);
    return folder;
  }

  testsupport::TempDir data_;
};

TEST_F(SharedFolderChain, RefusesALinkOrAFolderOfAnotherUserAnywhereOnThePath) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  const std::string target = root_folder("etc-like");
  // Root's chain, each folder open to all like the data folder.
  const std::string open_norvale = data_.file("open/Norvale");
  for (const std::string& folder : {data_.file("open"), open_norvale, open_norvale + "/Pavisto"}) {
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
  }
  struct Case {
    std::string path;               // the chain root asks for
    std::function<bool()> plant;    // what the other user laid first
    std::string why;
  };
  const std::vector<Case> cases = {
      // The other user's folder holding a link to root's folder.
      {data_.file("Norvale/Pavisto/Log"),
       [&] {
         return ::mkdir(data_.file("Norvale").c_str(), 0755) == 0 &&
                ::symlink(target.c_str(), data_.file("Norvale/Pavisto").c_str()) == 0;
       },
       "Norvale belongs to user 65534"},
      // A link planted in root's folders: in the middle, and as the last folder.
      {data_.file("open/Norvale/Link/Log"),
       [&] { return ::symlink(target.c_str(), (open_norvale + "/Link").c_str()) == 0; },
       "Norvale/Link is a symbolic link"},
      {data_.file("open/Norvale/Pavisto/Log"),
       [&] { return ::symlink(target.c_str(), (open_norvale + "/Pavisto/Log").c_str()) == 0; },
       "Pavisto/Log is a symbolic link"},
      {data_.file("open/Norvale/Pavisto/Theirs/Log"),
       [&] { return ::mkdir((open_norvale + "/Pavisto/Theirs").c_str(), 0777) == 0; },
       "Theirs belongs to user 65534"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(as_other(c.plant)) << c.path;
    std::string why;
    EXPECT_FALSE(platform::create_shared_folder_chain(c.path, &why)) << c.path;
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
  // Nothing was made in root's folder, and it stays closed to others.
  EXPECT_TRUE(testsupport::list_dir(target).empty());
  EXPECT_EQ(mode_of(target), 0755u);
  EXPECT_EQ(acl_text(target, ACL_TYPE_DEFAULT), "");
}

TEST_F(SharedFolderChain, TakesAChainOfRootOrOfTheUserRunning) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  // The other user's own chain is theirs to use; root's chain is root's.
  EXPECT_TRUE(as_other([&] {
    return platform::create_shared_folder_chain(data_.file("theirs/Norvale/Pavisto/Log"));
  }));
  EXPECT_EQ(mode_of(data_.file("theirs/Norvale/Pavisto/Log")), 0777u);
  EXPECT_TRUE(platform::create_shared_folder_chain(data_.file("./mine/../mine/Log/")));
  EXPECT_EQ(mode_of(data_.file("mine/Log")), 0777u);
  // A chain made by root is used by the other user too.
  EXPECT_TRUE(
      as_other([&] { return platform::create_shared_folder_chain(data_.file("mine/Log")); }));
}

}  // namespace
