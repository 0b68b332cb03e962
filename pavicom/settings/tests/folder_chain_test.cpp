/*
 * Builds folder chains below a fresh temporary folder and checks the result code together with
 * what is on disk afterwards: folder modes, or the content of a file in the way.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "settings/folder_chain.h"
#include "testsupport/temp_dir.h"

namespace {

using pavicom::CreateFolderChain;

// Gives 0 for a path that stat cannot reach, so a missing folder fails the mode checks.
mode_t mode_of(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(FolderChain, CreatesEveryMissingFolderAndOpensOnlyTheLastToAll) {
  testsupport::TempDir dir;
  // With this mask a plain mkdir with 0777 gives 0755, so the 0777 expected of the last folder
  // shows that the mask does not limit it. The mask is process-wide and is put back before the
  // checks.
  const mode_t old_mask = ::umask(022);
  const int result = CreateFolderChain(dir.file("Norvale/Pavisto/Log/"));
  ::umask(old_mask);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(mode_of(dir.file("Norvale")), 0755u);
  EXPECT_EQ(mode_of(dir.file("Norvale/Pavisto")), 0755u);
  EXPECT_EQ(mode_of(dir.file("Norvale/Pavisto/Log")), 0777u);
}

TEST(FolderChain, LeavesAnExistingFolderAsItIs) {
  testsupport::TempDir dir;
  ASSERT_EQ(::mkdir(dir.file("mine").c_str(), 0700), 0);
  EXPECT_EQ(CreateFolderChain(dir.file("mine")), 0);
  EXPECT_EQ(mode_of(dir.file("mine")), 0700u);
}

TEST(FolderChain, FailsWhenThePathCannotBeAFolder) {
  testsupport::TempDir dir;
  const std::string file = dir.write("file", "x");
  for (const std::string& path : {std::string(), file, file + "/below", file + "/below/deeper"}) {
    EXPECT_EQ(CreateFolderChain(path), pavicom::kGeneralFailure) << path;
  }
  EXPECT_EQ(testsupport::read_file(file), "x");
}

}  // namespace
