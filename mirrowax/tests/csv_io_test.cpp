/*
 * Exercises csvread and csvwrite on real files, mostly in a temporary directory, checking return
 * codes, rows, dims and standard error. Reading appends to the caller's rows and overwrites dims;
 * the writing tests feed a written file back through csvread to show that the values survive.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "mirrowax/mirrowax.h"
#include "testsupport/temp_dir.h"

namespace {

using mirrowax::Rows;
using testsupport::TempDir;

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(CsvRead, AppendsRowsAndReportsTheirShape) {
  struct Case {
    const char* name;
    std::string text;
    int code;
    Rows rows;  // appended after the existing row
    std::vector<int> dims;
  };
  // dims holds the number of rows this call added and the width of the last one: rows of 3 and 2
  // values give {2, 2}. On failure the rows before the bad line stay, so 7 is kept ahead of "1,,2"
  // and dims is {1, 1}.
  const Case cases[] = {
      {"skip marker and ragged rows", "1,2,3\n#x,1\n4,5\n", 0, {{1, 2, 3}, {4, 5}}, {2, 2}},
      {"blank line is an empty row", "1\n\n 2.5e1 ,3x\r\n", 0, {{1}, {}, {25, 3}}, {3, 2}},
      {"trailing comma adds no field", "1,2,\n", 0, {{1, 2}}, {1, 2}},
      {"last line without line end", "-1,+2", 0, {{-1, 2}}, {1, 2}},
      {"empty field", "7\n1,,2\n", -2, {{7}}, {1, 1}},
      {"not a number", "x,1\n", -2, {}, {0, 0}},
      {"two trailing commas", "1,,\n", -2, {}, {0, 0}},
      {"out of range", "1e400\n", -3, {}, {0, 0}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rows rows{{9}};
    std::vector<int> dims{-5, -5};
    testing::internal::CaptureStderr();
    EXPECT_EQ(csvread(dir.write("in.csv", c.text), '#', rows, dims), c.code);
    const std::string errors = testing::internal::GetCapturedStderr();
    Rows want{{9}};
    want.insert(want.end(), c.rows.begin(), c.rows.end());
    EXPECT_EQ(rows, want);
    EXPECT_EQ(dims, c.dims);
    EXPECT_EQ(errors.empty(), c.code == 0) << errors;
  }
}

TEST(CsvRead, MissingFileIsReportedOnStandardError) {
  TempDir dir;
  const std::string path = dir.file("none.csv");
  Rows rows;
  std::vector<int> dims;
  testing::internal::CaptureStderr();
  EXPECT_EQ(csvread(path, '#', rows, dims), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ERROR: CSVファイル(" + path + ")のオープンエラー\n");
  EXPECT_EQ(dims, (std::vector<int>{0, 0}));
}

TEST(CsvWrite, WritesFixedDecimalsAndReadsBack) {
  TempDir dir;
  const std::string path = dir.file("out.csv");
  // An empty row writes no line, so three rows come out as two.
  EXPECT_EQ(csvwrite(path, {{0.5, 1}, {}, {2}}, 3), 0);
  EXPECT_EQ(file_text(path), "0.500,1.000\n2.000\n");

  // These values are exact within six decimals, so the comparison needs no tolerance.
  const Rows values{{0.125, -3.5, 1e6}, {7}};
  ASSERT_EQ(csvwrite(path, values, 6), 0);
  Rows back;
  std::vector<int> dims;
  ASSERT_EQ(csvread(path, '#', back, dims), 0);
  EXPECT_EQ(back, values);
  EXPECT_EQ(dims, (std::vector<int>{2, 1}));

  EXPECT_EQ(csvwrite(path, {{1.0 / 3}}, 4000000000u), 0);  // decimals beyond a double's: capped
  EXPECT_EQ(csvwrite(dir.file("no/such/folder.csv"), values, 6), -1);
}

TEST(CsvWrite, FullDeviceIsAFailure) {
  if (!std::ifstream("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // The device accepts the open and refuses the data, so success depends on the write or flush,
  // not only on the open.
  EXPECT_EQ(csvwrite("/dev/full", {{1, 2, 3}}, 6), -1);
}

}  // namespace
