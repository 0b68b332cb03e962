// hallowick run as a real process: what its command line opens, and what it leaves alone.
#include <gtest/gtest.h>

#include <acl/libacl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "testsupport/run_process.h"
#include "testsupport/temp_dir.h"

namespace {

constexpr char kEveryone[] = "user::rwx,group::rwx,mask::rwx,other::rwx";

// What decides who may use a path: its mode and its default (inherited) access list.
struct Access {
  mode_t mode = 0;
  std::string inherited;
  bool operator==(const Access& other) const {
    return mode == other.mode && inherited == other.inherited;
  }
};

std::ostream& operator<<(std::ostream& out, const Access& a) {
  return out << std::oct << a.mode << std::dec << " default " << a.inherited;
}

Access access_of(const std::string& path) {
  Access access;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return access;
  access.mode = st.st_mode & 07777;
  if (!S_ISDIR(st.st_mode)) return access;
  acl_t acl = acl_get_file(path.c_str(), ACL_TYPE_DEFAULT);
  if (acl == nullptr) return access;
  if (char* text = acl_to_any_text(acl, nullptr, ',', 0)) {
    access.inherited = text;
    acl_free(text);
  }
  acl_free(acl);
  return access;
}

// Runs the program (with the working folder `cwd`), which must say nothing and end with 0.
void run_hallowick(const std::vector<std::string>& args, const std::string& cwd) {
  char saved[4096];
  ASSERT_NE(::getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(::chdir(cwd.c_str()), 0);
  const testsupport::ProcessResult r =
      testsupport::run_process(std::string(PVS_BIN_DIR) + "/hallowick", args);
  ASSERT_EQ(::chdir(saved), 0);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

TEST(Hallowick, OpensTheFolderItsCommandLineNamesToEveryone) {
  testsupport::TempDir dir;
  struct Case {
    const char* name;
    std::vector<std::string> folders;  // made in this order, relative to the test's folder
    std::string link, target;          // a link the caller makes, when named
    std::vector<std::string> args;
    std::string opened;                // the folder that must be open afterwards
  };
  const Case cases[] = {
      {"one argument", {"Data"}, "", "", {dir.file("Data")}, "Data"},
      {"a path a shell split at its space", {"My Data"}, "", "", {dir.file("My"), "Data"}, "My Data"},
      {"a relative path", {"Rel"}, "", "", {"Rel"}, "Rel"},
      // Links the caller (or root) owns are followed: a data folder that is itself a link.
      {"the caller's link", {"T1"}, "L1", dir.file("T1"), {dir.file("L1")}, "T1"},
      {"the caller's relative link", {"T2"}, "L2", "T2", {"L2"}, "T2"},
      {"the caller's link with a slash", {"T3"}, "L3", dir.file("T3"), {dir.file("L3/")}, "T3"},
      {"the caller's link, then .", {"T4"}, "L4", dir.file("T4"), {dir.file("L4/.")}, "T4"},
      {"the caller's link, then ..", {"P5", "P5/T5"}, "L5", "P5/T5", {dir.file("L5/..")}, "P5"},
      {"the caller's link in the middle", {"T6", "T6/Sub"}, "L6", "T6", {dir.file("L6/Sub")}, "T6/Sub"},
  };
  for (const Case& c : cases) {
    for (const std::string& folder : c.folders) ASSERT_EQ(::mkdir(dir.file(folder).c_str(), 0700), 0) << c.name;
    if (!c.link.empty()) {
      ASSERT_EQ(::symlink(c.target.c_str(), dir.file(c.link).c_str()), 0) << c.name;
    }
    run_hallowick(c.args, dir.path());
    EXPECT_EQ(access_of(dir.file(c.opened)), (Access{0777, kEveryone})) << c.name;
    for (const std::string& folder : c.folders) {
      if (folder == c.opened) continue;
      EXPECT_EQ(access_of(dir.file(folder)).mode, 0700u) << c.name << ": " << folder;
    }
  }
  EXPECT_EQ(access_of(dir.file("My")).mode, 0u);  // nothing made of the pieces
}

TEST(Hallowick, ChangesNothingWhenTheCommandLineNamesNoFolder) {
  testsupport::TempDir dir;
  const std::string folder = dir.file("Data");
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  const std::string file = dir.write("Data/Results.csv", "1,2,3\n");
  ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
  ASSERT_EQ(::symlink(file.c_str(), dir.file("Link").c_str()), 0);
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"a file", {file}},
      {"a folder path in quotes", {"\"" + folder + "\""}},
      {"an empty command line", {}},
      {"an empty argument", {""}},
      {"a folder path with a blank after it", {folder + " "}},
      {"a folder that does not exist", {folder + "/Missing"}},
      {"a link to a file", {dir.file("Link")}},
      {"a link to a file, with a slash", {dir.file("Link/")}},
  };
  const Access folder_before = access_of(folder);
  const Access file_before = access_of(file);
  const Access top_before = access_of(dir.path());
  for (const Case& c : cases) {
    run_hallowick(c.args, folder);  // run inside the folder: "" must not mean "here"
    EXPECT_EQ(access_of(folder), folder_before) << c.name;
    EXPECT_EQ(access_of(file), file_before) << c.name;
    EXPECT_EQ(access_of(dir.path()), top_before) << c.name;
  }
  EXPECT_EQ(testsupport::list_dir(folder), std::vector<std::string>{"Results.csv"});
}

TEST(Hallowick, ALoopOfLinksEndsWithARefusal) {
  testsupport::TempDir dir;
  ASSERT_EQ(::symlink("Loop", dir.file("Loop").c_str()), 0);
  const testsupport::ProcessResult r =
      testsupport::run_process(std::string(PVS_BIN_DIR) + "/hallowick", {dir.file("Loop/")});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "hallowick: " + dir.file("Loop/") + " not opened to all users: more than 40 symbolic links, the last " +
                       dir.file("Loop") + "\n");
  EXPECT_EQ(access_of(dir.path()).inherited, "");
}

}  // namespace
