/*
 * Checks splitting a path into folder, name and extension, creating a chain of folders, and
 * testing for a readable file. Both slash and backslash count as separators, whatever the host.
 * Tests that touch the disk work inside a TempDir.
 */
#include "path_utils.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "mirrowax/mirrowax.h"
#include "testsupport/temp_dir.h"

namespace mirrowax {
namespace {

using testsupport::TempDir;

TEST(GetPathAndFile, SplitsFolderNameAndExtension) {
  struct Case {
    std::string path, dir, name, ext;
  };
  const Case cases[] = {
      {"C:\\dir\\file.csv", "C:\\dir\\", "file", ".csv"},
      {"file", "", "file", ""},
      {"file.tar.gz", "", "file.tar", ".gz"},
      // A dot in a folder name is no extension: the three parts still make up the path.
      {"C:\\a.b\\file", "C:\\a.b\\", "file", ""},
      {"/home/u/data.cube", "/home/u/", "data", ".cube"},
      {"C:\\mixed/seps\\x.txt", "C:\\mixed/seps\\", "x", ".txt"},
      {"dir\\", "dir\\", "", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    // The question marks show that each output is overwritten, even when its part is empty.
    std::string dir = "?", name = "?", ext = "?";
    get_path_and_file(c.path, dir, name, ext);
    EXPECT_EQ(dir, c.dir) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
    EXPECT_EQ(ext, c.ext) << c.path;
  }
}

TEST(Mkdir2, WorksThroughEveryPrefixOfThePath) {
  using Chain = std::vector<std::string>;
  // Prefixes come out shortest first, so a parent exists before its child is made. Backslashes
  // turn into slashes, a doubled or trailing separator adds no entry, but the leading pair of a
  // network path is kept.
  EXPECT_EQ(directory_chain("C:\\x\\y\\z"), (Chain{"C:", "C:/x", "C:/x/y", "C:/x/y/z"}));
  EXPECT_EQ(directory_chain("\\\\server\\share\\dir"),
            (Chain{"//server", "//server/share", "//server/share/dir"}));
  EXPECT_EQ(directory_chain("/tmp//a/"), (Chain{"/tmp", "/tmp/a"}));
  EXPECT_EQ(directory_chain("\\root"), (Chain{"/root"}));
  EXPECT_EQ(directory_chain(""), Chain{});

  TempDir dir;
  std::filesystem::create_directory(dir.file("x"));
  const std::string marker = dir.write("x/keep", "kept");
  // The path mixes separators and ends in one. Folder x already exists, so the call must carry on
  // past it to make y and z.
  mkdir2(dir.file("x\\y/z\\"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("x/y/z")));
  EXPECT_TRUE(std::filesystem::exists(marker));  // an existing folder is left alone

  // A file in the way stops the chain without harm.
  dir.write("f", "");
  mkdir2(dir.file("f/g"));
  EXPECT_FALSE(std::filesystem::exists(dir.file("f/g")));
}

// An empty file counts as existing, so the answer depends on the kind of file and not on its size.
TEST(CheckFileExistence, OnlyReadableFilesExist) {
  TempDir dir;
  EXPECT_EQ(checkFileExistence(dir.write("a.txt", "x")), 1);
  EXPECT_EQ(checkFileExistence(dir.write("empty", "")), 1);
  EXPECT_EQ(checkFileExistence(dir.file("missing")), 0);
  EXPECT_EQ(checkFileExistence(dir.file("")), 0);  // a folder
  EXPECT_EQ(checkFileExistence("/dev/null"), 0);   // a device
  EXPECT_EQ(checkFileExistence(""), 0);
}

}  // namespace
}  // namespace mirrowax
