/*
 * Tests Read_CubeFile, which turns cube text into header fields, {1D, 3D} flags and raw rows in
 * file order, and TrimLeft, which strips the blanks in front of a text. Most inputs go through
 * read_text, which writes them to a real file first. The cases pin down the dialect line by line:
 * what counts as a keyword, what counts as data, and what happens to short lines and to paths that
 * are no regular file. At this stage the number of rows is not held against the stated size.
 */
#include "cube_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "cube_text.h"
#include "testsupport/temp_dir.h"

namespace mirrowax {
namespace {

using testsupport::TempDir;

struct ReadResult {
  int code;
  CubeInfo info;
  Flags flags;
  Rows rows;
  std::string message;
};

// A withData of 0 reads the header alone. The message is preset so that a success has to clear it.
ReadResult read_text(const std::string& text, int withData = 1) {
  TempDir dir;
  ReadResult r;
  r.message = "stale";
  r.code = Read_CubeFile(dir.write("t.cube", text), r.info, withData, r.flags, r.rows, r.message);
  return r;
}

// A file with both tables and most of the dialect: comments, blank lines, keywords after data.
const std::string kBoth =
    "# made by hand\n"
    "TITLE \"Both tables\"\n"
    "\n"
    "LUT_1D_SIZE 4\n"
    "LUT_3D_SIZE 2   # 2 x 2 x 2\n"
    "0 0 0\n0.25 0.25 0.25\n0.5 0.5 0.5\n1 1 1\n"
    "\t0 0 0\n1 0 0\n0 1 0\n1 1 0  # text after three numbers is ignored\n"
    "0 0 1\n1 0 1\n0 1 1\n1 1 1\n"
    "DOMAIN_MAX 1 1 1\n";

TEST(CubeReader, ReadsBothTablesInFileOrder) {
  const ReadResult r = read_text(kBoth);
  ASSERT_EQ(r.code, 0) << r.message;
  EXPECT_EQ(r.message, "");
  EXPECT_EQ(r.flags, (Flags{1, 1}));
  EXPECT_EQ(r.info.size1D, 4);
  EXPECT_EQ(r.info.size3D, 2);
  EXPECT_EQ(r.info.title1D, "Both tables");
  EXPECT_EQ(r.info.title3D, "Both tables");
  EXPECT_EQ(r.info.domainMax, (std::array<double, 3>{1, 1, 1}));
  // A value that the file does not give reads as -1.
  EXPECT_EQ(r.info.domainMin, (std::array<double, 3>{-1, -1, -1}));
  // The 4 rows of the 1D table are followed by the 2 * 2 * 2 = 8 of the 3D one in a single list,
  // so rows[7] is the fourth 3D row.
  ASSERT_EQ(r.rows.size(), 12u);
  EXPECT_EQ(r.rows[1], (std::vector<double>{0.25, 0.25, 0.25}));
  EXPECT_EQ(r.rows[7], (std::vector<double>{1, 1, 0}));
}

// Line ends of every kind read alike, with and without the data: a CR-only file once passed
// the check (read as one keyword line) and failed the conversion.
TEST(CubeReader, CrLfCrAndFullWidthBlanksReadLikeTheirPlainForms) {
  const ReadResult plain = read_text(kBoth);
  for (const std::string line_end : {"\r\n", "\r"}) {
    std::string text;
    for (char c : kBoth) text += c == '\n' ? line_end : std::string(1, c);
    const ReadResult other = read_text(text);
    ASSERT_EQ(other.code, 0) << other.message;
    EXPECT_EQ(other.rows, plain.rows);
    EXPECT_EQ(other.info.title1D, plain.info.title1D);
    EXPECT_EQ(other.info.domainMax, plain.info.domainMax);
    EXPECT_EQ(read_text(text, 0).flags, (Flags{1, 1}));
  }
  const ReadResult mixed = read_text("LUT_3D_SIZE 2\r\r\n" + mirrowax_test::identity_3d_rows(2));
  EXPECT_EQ(mixed.rows.size(), 8u);  // CR, then CR LF: an empty line between

  // One full-width space is written in UTF-8 and the other in Shift_JIS; both count as leading
  // blanks, before a keyword and before data.
  const ReadResult wide =
      read_text("\xE3\x80\x80LUT_3D_SIZE 2\n\x81\x40 \t" + mirrowax_test::identity_3d_rows(2));
  ASSERT_EQ(wide.code, 0) << wide.message;
  EXPECT_EQ(wide.rows.size(), 8u);
}

TEST(CubeReader, KeywordLines) {
  // Each text is read with data; `check` looks at what it set.
  struct Case {
    const char* name;
    std::string text;
    std::function<void(const ReadResult&)> check;
  };
  // TITLE claims its line even after another keyword, so the size in front of it is lost. A quoted
  // title runs from the first quote to the last, loses leading blanks and keeps trailing ones.
  // Unknown lines are skipped only until a size is set, which is why XDOMAIN_MAX appears without
  // one; after a size it would be read as a short data line and fail.
  const Case cases[] = {
      {"comment after a size", "LUT_3D_SIZE 17 # comment\n",
       [](const ReadResult& r) { EXPECT_EQ(r.info.size3D, 17); }},
      {"commented-out size", "# LUT_3D_SIZE 17\n",
       [](const ReadResult& r) {
         EXPECT_EQ(r.info.size3D, -1);
         EXPECT_EQ(r.flags, (Flags{0, 0}));
       }},
      {"leading blanks", "   DOMAIN_MAX 2 3 4\n",
       [](const ReadResult& r) {
         EXPECT_EQ(r.info.domainMax, (std::array<double, 3>{2, 3, 4}));
       }},
      {"keyword not at the start", "DOMAIN_MAX 2 2 2\nXDOMAIN_MAX 1 1 1\n",
       [](const ReadResult& r) {
         EXPECT_EQ(r.info.domainMax, (std::array<double, 3>{2, 2, 2}));
       }},
      {"two numbers of three", "DOMAIN_MIN 0.1 0.2\n",
       [](const ReadResult& r) {
         EXPECT_EQ(r.info.domainMin, (std::array<double, 3>{0.1, 0.2, -1}));
       }},
      {"later line overrides", "LUT_1D_SIZE 4\nLUT_1D_SIZE 8\nLUT_1D_INPUT_RANGE 0 1023\n",
       [](const ReadResult& r) {
         EXPECT_EQ(r.info.size1D, 8);
         EXPECT_EQ(r.info.inputRange1D, (std::array<double, 2>{0, 1023}));
         EXPECT_EQ(r.info.inputRange3D, (std::array<double, 2>{-1, -1}));
         EXPECT_EQ(r.flags, (Flags{1, 0}));
         EXPECT_EQ(r.info.title3D, "");
       }},
      {"size stated as -1 is no size", "LUT_3D_SIZE -1\n",
       [](const ReadResult& r) {
         EXPECT_EQ(r.flags, (Flags{0, 0}));
       }},
      {"unquoted title", "TITLE   plain words  \nLUT_3D_SIZE 2\n",
       [](const ReadResult& r) { EXPECT_EQ(r.info.title3D, "plain words  "); }},
      {"quotes inside quotes, later title wins",
       "TITLE \"a\"\nTITLE \" x \"y\" \"\nLUT_3D_SIZE 2\n",
       [](const ReadResult& r) { EXPECT_EQ(r.info.title3D, "x \"y\" "); }},
      {"single quote", "TITLE \"open\nLUT_1D_SIZE 2\n",
       [](const ReadResult& r) { EXPECT_EQ(r.info.title1D, "open"); }},
      {"TITLE wins over other keywords", "LUT_3D_SIZE 2 TITLE t\n",
       [](const ReadResult& r) {
         EXPECT_EQ(r.info.size3D, -1);
         EXPECT_EQ(r.flags, (Flags{0, 0}));
       }},
      {"data before any size is ignored", "0.5 0.5\nLUT_1D_SIZE 2\n0 0 0\n1 1 1\n",
       [](const ReadResult& r) {
         EXPECT_EQ(r.code, 0);
         EXPECT_EQ(r.rows.size(), 2u);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadResult r = read_text(c.text);
    EXPECT_EQ(r.code, 0) << r.message;
    c.check(r);
  }
}

TEST(CubeReader, RefusesShortDataLinesOnlyWhenReadingData) {
  struct Case {
    std::string text;
    int withData;
    int code;
    std::string message;
  };
  const Case cases[] = {
      {"LUT_3D_SIZE 2\n\n0.5 0.5\n", 1, -3, "ERROR: 3行目のデータ数が3より少ない(2)\n"},
      {"LUT_3D_SIZE 2\nabc def ghi\n", 1, -3, "ERROR: 2行目のデータ数が3より少ない(0)\n"},
      {"LUT_3D_SIZE 2\n1 2 nan\n", 1, -3, "ERROR: 2行目のデータ数が3より少ない(2)\n"},
      {"LUT_3D_SIZE 2\nLUT_IN_VIDEO_RANGE\n", 1, -3, "ERROR: 2行目のデータ数が3より少ない(0)\n"},
      {"LUT_3D_SIZE 2\n" + std::string(8, 'x') + "\nnot\na\nnumber\n", 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ReadResult r = read_text(c.text, c.withData);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.message, c.message);
  }
  // The index picks the header-only text, so a case added in front of it must move this number.
  // Without data, rows holds one row with a single 0 and is not empty.
  const ReadResult header = read_text(cases[4].text, 0);
  EXPECT_EQ(header.flags, (Flags{0, 1}));
  EXPECT_EQ(header.rows, (Rows{{0.0}}));
}

// Only regular files are read: a FIFO would block the open and a device may never end.
TEST(CubeReader, AnythingButARegularFileCannotBeOpened) {
  TempDir dir;
  const std::string fifo = dir.file("fifo.cube");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {dir.file("none.cube"), dir.file(""), std::string("/dev/null"),
                                  fifo, std::string("/dev/zero"), std::string("/dev/urandom")}) {
    CubeInfo info;
    // Preset to show that a failed open still resets both flags to 0.
    Flags flags{9, 9};
    Rows rows;
    std::string message;
    EXPECT_EQ(Read_CubeFile(path, info, 1, flags, rows, message), -2);
    EXPECT_EQ(message, "ERROR: ファイル(" + path + ")がないか、ファイルを開くことができません\n");
    EXPECT_EQ(flags, (Flags{0, 0}));
  }
}

TEST(CubeReader, TrimLeftRemovesOnlyLeadingBlanks) {
  std::string text = " \t\x81\x40\xE3\x80\x80x \x81\x40";
  TrimLeft(text);
  // The same two-byte blank is removed in front and kept at the end, as is the plain space after
  // the x.
  EXPECT_EQ(text, "x \x81\x40");
  std::string lone = "\x81";  // half a full-width space is not a blank
  // Blanks of two bytes have to be matched as whole pairs: dropping a lone first byte would damage
  // other characters that begin with it.
  TrimLeft(lone);
  EXPECT_EQ(lone, "\x81");
}

}  // namespace
}  // namespace mirrowax
