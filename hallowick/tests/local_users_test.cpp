// hallowick for real local users: users made for the test (each with a group of its own),
// working in a folder, planting links and running the tool as processes that run as them.
// Needs root (CI runs as root); skipped otherwise.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "testsupport/run_process.h"
#include "testsupport/temp_dir.h"

namespace {

constexpr char kUserAdd[] = "/usr/sbin/useradd";
constexpr char kUserDel[] = "/usr/sbin/userdel";
constexpr char kGroupDel[] = "/usr/sbin/groupdel";

// Exit statuses of the work a user's process does.
enum WorkStatus { kDone = 0, kDenied = 10, kFailed = 11, kWrongContent = 12 };

// A local user for one test, with a group of its own, removed (with the group) when the
// object goes, whether the test passed or not. The name holds the test's process id, and a
// name already taken is never used.
class LocalUser {
 public:
  explicit LocalUser(const std::string& tag) {
    for (int attempt = 0; attempt < 10 && !created_; ++attempt) {
      const std::string name =
          "pvshw" + std::to_string(::getpid()) + tag + (attempt ? std::to_string(attempt) : "");
      if (::getpwnam(name.c_str()) != nullptr || ::getgrnam(name.c_str()) != nullptr) continue;
      // Another process may hold the user database's lock for a moment: try again.
      testsupport::ProcessResult r;
      for (int tries = 0; tries < 5; ++tries) {
        r = testsupport::run_process(
            kUserAdd, {"--no-create-home", "--user-group", "--shell", "/usr/sbin/nologin", name});
        if (r.exit_status == 0 || r.err.find("lock") == std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
      const passwd* entry = ::getpwnam(name.c_str());
      if (r.exit_status != 0 || entry == nullptr) {
        error_ = "useradd " + name + " failed: " + r.err;
        return;
      }
      name_ = name;
      uid_ = entry->pw_uid;
      gid_ = entry->pw_gid;
      created_ = true;
    }
  }
  ~LocalUser() {
    if (!created_) return;
    testsupport::run_process(kUserDel, {name_});
    if (::getgrnam(name_.c_str()) != nullptr) testsupport::run_process(kGroupDel, {name_});
  }
  LocalUser(const LocalUser&) = delete;
  LocalUser& operator=(const LocalUser&) = delete;

  bool created() const { return created_; }
  const std::string& error() const { return error_; }

  // Runs `work` in a child process as this user: its own group only, the usual umask 022.
  // -1 when the process could not become the user.
  int run(const std::function<int()>& work) const {
    return testsupport::run_as_user(uid_, gid_, [&] {
      ::umask(022);
      return work();
    });
  }

 private:
  std::string name_;
  std::string error_;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
  bool created_ = false;
};

int denied_or_failed() { return errno == EACCES ? kDenied : kFailed; }

int write_text(const std::string& path, int flags, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | flags, 0666);
  if (fd < 0) return denied_or_failed();
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return written ? kDone : kFailed;
}

int create_file(const std::string& path, const std::string& text) {
  return write_text(path, O_CREAT | O_EXCL, text);
}

int append_to(const std::string& path, const std::string& text) {
  return write_text(path, O_APPEND, text);
}

int expect_content(const std::string& path, const std::string& expected) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return denied_or_failed();
  std::string content(expected.size() + 1, '\0');
  const ssize_t n = ::read(fd, content.data(), content.size());
  ::close(fd);
  return n >= 0 && content.substr(0, static_cast<size_t>(n)) == expected ? kDone : kWrongContent;
}

// Tests that need root: they create users, and a folder those users can reach.
class HallowickLocalUsers : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to create local users for the test (CI runs as root)";
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);  // the users can reach what is inside
  }

  // A folder like /tmp, where anyone makes links.
  std::string sticky_shared_folder() {
    const std::string shared = dir.file("Tmp");
    EXPECT_EQ(::mkdir(shared.c_str(), 0777), 0);
    EXPECT_EQ(::chmod(shared.c_str(), 01777), 0);
    return shared;
  }

  testsupport::TempDir dir;
};

TEST_F(HallowickLocalUsers, WhatOneUserCreatesInTheFolderAnotherReadsAndWrites) {
  const LocalUser first("a");
  const LocalUser second("b");
  ASSERT_TRUE(first.created()) << first.error();
  ASSERT_TRUE(second.created()) << second.error();

  const std::string folder = dir.file("Shared");
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  const std::string file = folder + "/Measured.csv";

  // Before: the folder is root's alone.
  ASSERT_EQ(first.run([&] { return create_file(file, "first\n"); }), kDenied);

  const testsupport::ProcessResult r =
      testsupport::run_process(std::string(PVS_BIN_DIR) + "/hallowick", {folder});
  ASSERT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out + r.err, "");

  EXPECT_EQ(first.run([&] { return create_file(file, "first\n"); }), kDone);
  EXPECT_EQ(second.run([&] {
    const int read = expect_content(file, "first\n");
    return read != kDone ? read : append_to(file, "second\n");
  }), kDone);
  EXPECT_EQ(testsupport::read_file(file), "first\nsecond\n");

  // A folder made in it later is open in the same way.
  const std::string sub = folder + "/Pass1";
  const std::string later = sub + "/Judged.csv";
  EXPECT_EQ(second.run([&] {
    if (::mkdir(sub.c_str(), 0777) != 0) return denied_or_failed();
    return create_file(later, "second\n");
  }), kDone);
  EXPECT_EQ(first.run([&] { return append_to(later, "first\n"); }), kDone);
  EXPECT_EQ(testsupport::read_file(later), "second\nfirst\n");
}

// hallowick run as the test's process runs it, or in a child as a user: 0 when it said
// nothing, 1 when it said a refusal naming `link`, 2 for anything else.
int run_hallowick(const std::string& path, const std::string& link) {
  const testsupport::ProcessResult r = testsupport::run_process(std::string(PVS_BIN_DIR) + "/hallowick", {path});
  if (r.exit_status != 0 || !r.out.empty()) return 2;
  if (r.err.empty()) return 0;
  const std::string refusal = "hallowick: " + path + " not opened to all users: the symbolic link " + link +
                              " belongs to user ";
  return r.err.rfind(refusal, 0) == 0 && r.err.find(", neither root nor the caller\n") != std::string::npos ? 1 : 2;
}

mode_t mode_of(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST_F(HallowickLocalUsers, ALinkAnotherUserPlantedIsNotFollowedWhereverItLies) {
  const LocalUser planter("p");
  ASSERT_TRUE(planter.created()) << planter.error();

  // Root's folders, and a folder like /tmp where anyone makes links.
  const std::string parent = dir.file("Root");
  const std::string victim = parent + "/Data";
  const std::string shared = sticky_shared_folder();
  ASSERT_EQ(::mkdir(parent.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(victim.c_str(), 0700), 0);
  const std::string to_victim = shared + "/ToData";
  const std::string to_parent = shared + "/ToRoot";
  ASSERT_EQ(planter.run([&] {
    return ::symlink(victim.c_str(), to_victim.c_str()) == 0 && ::symlink(parent.c_str(), to_parent.c_str()) == 0
               ? kDone
               : kFailed;
  }), kDone);
  // Root's own link to the planted one: followed, up to the planted link.
  const std::string roots_link = dir.file("RootsLink");
  ASSERT_EQ(::symlink(to_victim.c_str(), roots_link.c_str()), 0);

  const struct {
    std::string path, link;
  } cases[] = {
      {to_victim, to_victim},
      {to_victim + "/", to_victim},
      {to_victim + "/.", to_victim},
      {to_victim + "/..", to_victim},
      {to_parent + "/Data", to_parent},  // in the middle
      {roots_link, to_victim},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run_hallowick(c.path, c.link), 1) << c.path;
    EXPECT_EQ(mode_of(victim), 0700u) << c.path;
    EXPECT_EQ(mode_of(parent), 0755u) << c.path;
    EXPECT_EQ(mode_of(shared), 01777u) << c.path;
  }
}

TEST_F(HallowickLocalUsers, AUserFollowsRootsLinksAndTheirOwnButNotAnotherUsers) {
  const LocalUser caller("c");
  const LocalUser other("o");
  ASSERT_TRUE(caller.created()) << caller.error();
  ASSERT_TRUE(other.created()) << other.error();

  const std::string shared = sticky_shared_folder();
  // Three folders of the caller's, each named through one link.
  std::string folders[3];
  for (int i = 0; i < 3; ++i) {
    folders[i] = shared + "/Mine" + std::to_string(i);
    ASSERT_EQ(caller.run([&] { return ::mkdir(folders[i].c_str(), 0700) == 0 ? kDone : kFailed; }), kDone);
  }
  const std::string roots = dir.file("RootsLink"), callers = shared + "/CallersLink", others = shared + "/OthersLink";
  ASSERT_EQ(::symlink(folders[0].c_str(), roots.c_str()), 0);
  ASSERT_EQ(caller.run([&] { return ::symlink(folders[1].c_str(), callers.c_str()) == 0 ? kDone : kFailed; }), kDone);
  ASSERT_EQ(other.run([&] { return ::symlink(folders[2].c_str(), others.c_str()) == 0 ? kDone : kFailed; }), kDone);

  EXPECT_EQ(caller.run([&] { return run_hallowick(roots, ""); }), 0);
  EXPECT_EQ(caller.run([&] { return run_hallowick(callers, ""); }), 0);
  EXPECT_EQ(caller.run([&] { return run_hallowick(others, others); }), 1);
  EXPECT_EQ(mode_of(folders[0]), 0777u);
  EXPECT_EQ(mode_of(folders[1]), 0777u);
  EXPECT_EQ(mode_of(folders[2]), 0700u);
}

}  // namespace
