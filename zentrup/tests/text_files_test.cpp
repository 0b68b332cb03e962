/*
 * Checks the text and binary file readers and writers, and the number conversions beneath them,
 * against small files made in a temporary folder. Each file test writes its input or lets a writer
 * produce it, then compares the status and the stored values or bytes. One rule runs through the
 * refusal tests: a file is accepted whole or its destination stays as it was, which is why
 * destinations are often filled with marker values first. Some tests feed a writer's output back
 * to the matching reader, so the two formats have to stay compatible.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "testsupport/temp_dir.h"
#include "vornade/cm_params.h"
#include "zentrup/text_files.h"

namespace {

using namespace zentrup;
using testsupport::TempDir;

// Ends every line with a line feed, the last one included, so the number of entries is the number
// of lines in the file.
std::string target_info(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  return text;
}

// Fourteen lines in the order the reader expects: x and y of four chromaticities, two luminances,
// gamma, HLG gamma, curve and space code. Tests copy this list and change single entries by index.
// The blanks after 20 check that trailing blanks don't spoil a number.
const std::vector<std::string> kSrgb = {"0.64", "0.33", "0.30",  "0.60", "0.15", "0.06", "0.5",
                                        "0.25", "120",  "1000", "2.3",   "1.2",  "0",    "20   "};

TEST(TargetInfo, ConversionsOfEveryLine) {
  TempDir dir;
  CM_Params p{};
  ASSERT_EQ(read_target_info(dir.write("t.txt", target_info(kSrgb)), &p), ReadStatus::kOk);
  EXPECT_EQ(p.prim_x[0], 2621);  // 0.64 * 4096 + 0.5 = 2621.94
  EXPECT_EQ(p.prim_x[3], 2048);
  EXPECT_EQ(p.prim_y[3], 1024);
  EXPECT_EQ(p.target_luminance, 120);
  EXPECT_EQ(p.clip_luminance, 1000);
  EXPECT_EQ(p.gamma_x100, 229);  // 2.3 * 100 lies just below 230 and is truncated
  EXPECT_EQ(p.hlg_gamma_x100, 120);
  EXPECT_EQ(p.hdr_curve, 0);
  EXPECT_EQ(p.space_code, 20);
}

TEST(TargetInfo, ConversionCases) {
  struct Case {
    double value;
    uint16_t chromaticity;  // C1 before the 1..4095 limit
    // Both conversions truncate toward zero and then keep the low 16 bits. For -0.1, C1 is -409.6
    // + 0.5 = -409.1, so -409, stored as 65536 - 409 = 65127; C2 is -10, stored as 65526.
    uint16_t percent;       // C2
  } cases[] = {
      {2.2, 9011, 220}, {2.4, 9830, 240}, {0.0, 0, 0}, {1.0, 4096, 100}, {-0.1, 65127, 65526},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(chromaticity_to_12bit(c.value), c.chromaticity) << c.value;
    EXPECT_EQ(times_100(c.value), c.percent) << c.value;
  }
  // Out-of-range reals and integers convert without undefined behaviour.
  EXPECT_EQ(parse_int("99999999999999"), 2147483647);
  // Leading blanks are skipped and parsing stops at the first character that is not a digit; text
  // with no number at all gives 0.
  EXPECT_EQ(parse_int("  -12abc"), -12);
  EXPECT_EQ(parse_int("x"), 0);
  // The product is held at the largest int before it is narrowed, so the low 16 bits, 65535,
  // remain.
  EXPECT_EQ(times_100(1e300), static_cast<uint16_t>(2147483647 & 0xFFFF));
}

TEST(TargetInfo, ChromaticitiesAreLimitedTo1Through4095) {
  TempDir dir;
  auto lines = kSrgb;
  lines[0] = "0";
  lines[1] = "1.0";
  lines[2] = "-0.2";
  CM_Params p{};
  ASSERT_EQ(read_target_info(dir.write("t.txt", target_info(lines)), &p), ReadStatus::kOk);
  EXPECT_EQ(p.prim_x[0], 1);
  EXPECT_EQ(p.prim_y[0], 4095);
  // -0.2 * 4096 + 0.5 = -818.7, truncated to -818 and stored as 64718, which is above 4095. A
  // negative input therefore ends at the upper limit, not at 1.
  EXPECT_EQ(p.prim_x[1], 4095);  // wraps to a large unsigned value, then limited
}

// A front end may leave the lines it does not use empty: a blank line reads as 0.
TEST(TargetInfo, BlankLinesReadAsZero) {
  TempDir dir;
  auto lines = kSrgb;
  lines[9] = "";     // PQ clip luminance
  lines[11] = " \t";  // HLG gamma
  CM_Params p{};
  // Nonzero beforehand, so the zeros expected below must have been written by the reader and not
  // left over.
  p.clip_luminance = 77;
  p.hlg_gamma_x100 = 77;
  ASSERT_EQ(read_target_info(dir.write("t.txt", target_info(lines)), &p), ReadStatus::kOk);
  EXPECT_EQ(p.clip_luminance, 0);
  EXPECT_EQ(p.hlg_gamma_x100, 0);
  EXPECT_EQ(p.gamma_x100, 229);
  lines[0] = "";
  ASSERT_EQ(read_target_info(dir.write("t.txt", target_info(lines)), &p), ReadStatus::kOk);
  EXPECT_EQ(p.prim_x[0], 1);  // 0, limited to 1
}

TEST(TargetInfo, ShortOrNonNumericFilesAreRefusedAndChangeNothing) {
  TempDir dir;
  auto short_file = kSrgb;
  short_file.pop_back();
  auto text_line = kSrgb;
  text_line[10] = "gamma";
  CM_Params p{};
  p.space_code = 77;
  EXPECT_EQ(read_target_info(dir.write("a.txt", target_info(short_file)), &p), ReadStatus::kMalformed);
  EXPECT_EQ(read_target_info(dir.write("b.txt", target_info(text_line)), &p), ReadStatus::kMalformed);
  EXPECT_EQ(read_target_info(dir.file("absent.txt"), &p), ReadStatus::kCannotOpen);
  // The folder itself is given as the file: it counts as one that cannot be opened, like an absent
  // one.
  EXPECT_EQ(read_target_info(dir.path(), &p), ReadStatus::kCannotOpen);
  EXPECT_EQ(p.space_code, 77);
}

TEST(Tables, FieldsSplitLikeStrtok) {
  TempDir dir;
  double rows[5][3] = {};
  // Consecutive commas count as one; a blank field (only blanks, or the end of a line that
  // ends in a comma) reads as 0.
  const std::string text = "1.5,,2.5,3.5\n,4,5,6,7\n  8 , 9e0,10abc\n11, ,12\n13,14,\n";
  ASSERT_EQ(read_real_table(dir.write("m.csv", text), 5, rows), ReadStatus::kOk);
  // Row 3 holds a blank between two commas, which is a field of its own and keeps 12 in the third
  // column; adjacent commas, as in row 0, make no field.
  EXPECT_EQ(rows[3][1], 0.0);
  EXPECT_EQ(rows[3][2], 12.0);
  EXPECT_EQ(rows[4][1], 14.0);
  EXPECT_EQ(rows[4][2], 0.0);
  EXPECT_EQ(rows[0][0], 1.5);
  EXPECT_EQ(rows[0][1], 2.5);
  EXPECT_EQ(rows[0][2], 3.5);
  EXPECT_EQ(rows[1][0], 4.0);  // a leading comma is skipped, fields past three ignored
  EXPECT_EQ(rows[2][1], 9.0);
  EXPECT_EQ(rows[2][2], 10.0);
}

TEST(Tables, RefusedInputs) {
  TempDir dir;
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"too few lines", "1,2,3\n"},
      {"too few fields", "1,2,3\n4,5\n"},
      {"a field without a number", "1,2,3\n4,x,6\n"},
      {"not finite", "1,2,3\n4,nan,6\n"},
      {"a blank line", "1,2,3\n\n"},
  };
  // The first row is valid in every case, so finding -1 still in it shows that rows are not handed
  // over before the whole table has passed.
  for (const auto& c : cases) {
    double rows[2][3] = {{-1, -1, -1}, {-1, -1, -1}};
    EXPECT_EQ(read_real_table(dir.write("t.csv", c.text), 2, rows), ReadStatus::kMalformed) << c.what;
    EXPECT_EQ(rows[0][0], -1.0) << c.what << ": a refused file changes nothing";
  }
}

// A line is read with a limit of 255 characters: a longer one would be cut and its rest read
// as the next row, shifting every later row, so it makes the whole file unreadable.
TEST(Tables, ALineLongerThanTheLimitMakesTheFileUnreadable) {
  TempDir dir;
  const std::string longest = "1,2,3" + std::string(250, ' ');  // 255 characters
  double rows[2][3] = {};
  ASSERT_EQ(read_real_table(dir.write("fits.csv", longest + "\n4,5,6\n"), 2, rows), ReadStatus::kOk);
  EXPECT_EQ(rows[1][0], 4.0);
  // The carriage return does not count toward the 255 characters, so a line of full length passes
  // with either line ending.
  ASSERT_EQ(read_real_table(dir.write("crlf.csv", longest + "\r\n4,5,6\r\n"), 2, rows), ReadStatus::kOk);
  // Cut at 255 characters, this line would read as two rows, 1,2,3 and 7,8,9.
  EXPECT_EQ(read_real_table(dir.write("long.csv", longest + "7,8,9\n4,5,6\n"), 2, rows),
            ReadStatus::kMalformed);
  // Lines after those the file is read for are not looked at.
  EXPECT_EQ(read_real_table(dir.write("after.csv", "1,2,3\n" + longest + " \n"), 1, rows),
            ReadStatus::kOk);

  auto lines = kSrgb;
  lines[10] = "2.2" + std::string(253, '0');  // 256 characters
  CM_Params p{};
  EXPECT_EQ(read_target_info(dir.write("t.txt", target_info(lines)), &p), ReadStatus::kMalformed);
  // Dropping one zero leaves 255 characters, the longest line accepted.
  lines[10].pop_back();
  EXPECT_EQ(read_target_info(dir.write("t.txt", target_info(lines)), &p), ReadStatus::kOk);
  EXPECT_EQ(p.gamma_x100, 220);
}

TEST(Tables, IntegersKeepValuesAbove4095AndRoundTrip) {
  TempDir dir;
  uint16_t rows[2][3] = {{0, 4095, 5000}, {65535, 1, 2}};
  ASSERT_EQ(write_int_table(dir.file("l.csv"), 2, rows), WriteStatus::kOk);
  EXPECT_EQ(testsupport::read_file(dir.file("l.csv")), "0,4095,5000\n65535,1,2\n");
  uint16_t back[2][3] = {};
  ASSERT_EQ(read_int_table(dir.file("l.csv"), 2, back), ReadStatus::kOk);
  // Table values are not limited to 12 bits; 65535 in the second row is the largest the type
  // holds.
  EXPECT_EQ(back[0][2], 5000);
  EXPECT_EQ(back[1][0], 65535);
}

TEST(Tables, WritingFormatsAndFailures) {
  TempDir dir;
  const double rows[1][3] = {{1.5, 0.0, 1234.56789149}};
  ASSERT_EQ(write_real_table(dir.file("r.csv"), 1, rows), WriteStatus::kOk);
  EXPECT_EQ(testsupport::read_file(dir.file("r.csv")), "1.500000,0.000000,1234.567891\n");
  double delta_e[69] = {};
  delta_e[68] = 2.25;
  ASSERT_EQ(write_judge_result(dir.file("j.csv"), delta_e), WriteStatus::kOk);
  const std::string judge = testsupport::read_file(dir.file("j.csv"));
  EXPECT_EQ(judge.substr(0, 11), "1,0.000000\n");
  EXPECT_NE(judge.find("\n69,2.250000\n"), std::string::npos);
  EXPECT_EQ(write_real_table(dir.file("no/such/folder.csv"), 1, rows), WriteStatus::kCannotCreate);
  EXPECT_EQ(write_real_table("", 1, rows), WriteStatus::kCannotCreate);
  // The failed writes leave no file or folder behind.
  EXPECT_EQ(testsupport::list_dir(dir.path()), (std::vector<std::string>{"j.csv", "r.csv"}));
}

// "%f" of a large value is long: every line is written whole, line feed included.
TEST(Tables, LongLinesAreWrittenWhole) {
  TempDir dir;
  // 3e38 prints as 39 digits, a point and six decimals, 46 characters. The row comes to 141 with
  // the minus sign and commas, still within the reader's 255.
  const double rows[2][3] = {{3e38, 3e38, -3e38}, {1, 2, 3}};
  ASSERT_EQ(write_real_table(dir.file("r.csv"), 2, rows), WriteStatus::kOk);
  const std::string text = testsupport::read_file(dir.file("r.csv"));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
  double back[2][3] = {};
  ASSERT_EQ(read_real_table(dir.file("r.csv"), 2, back), ReadStatus::kOk);
  EXPECT_EQ(back[0][2], -3e38);
  EXPECT_EQ(back[1][0], 1.0);

  double delta_e[69] = {};
  // Prints 201 digits before the point. The next line must still start with its own number, which
  // the check on "2," confirms.
  delta_e[0] = 1e200;
  ASSERT_EQ(write_judge_result(dir.file("j.csv"), delta_e), WriteStatus::kOk);
  const std::string judge = testsupport::read_file(dir.file("j.csv"));
  EXPECT_EQ(std::count(judge.begin(), judge.end(), '\n'), 69);
  EXPECT_EQ(judge.substr(judge.find('\n') + 1, 11), "2,0.000000\n");
}

TEST(Binary, OnlyFilesOfExactlyTheSizeAreRead) {
  TempDir dir;
  const uint8_t data[3] = {1, 2, 3};
  ASSERT_EQ(write_binary(dir.file("b.bin"), data, 3), WriteStatus::kOk);
  uint8_t buffer[3] = {9, 9, 9};
  ASSERT_EQ(read_binary(dir.file("b.bin"), buffer, 3), ReadStatus::kOk);
  EXPECT_EQ(buffer[2], 3);
  uint8_t other[4] = {9, 9, 9, 9};
  EXPECT_EQ(read_binary(dir.file("b.bin"), other, 4), ReadStatus::kMalformed);  // short
  // The buffer has room for four bytes but only two are asked for: the longer file is refused, not
  // read in part.
  EXPECT_EQ(read_binary(dir.file("b.bin"), other, 2), ReadStatus::kMalformed);  // long
  EXPECT_EQ(other[0], 9) << "a refused file changes nothing";
  EXPECT_EQ(read_binary(dir.file("none.bin"), buffer, 3), ReadStatus::kCannotOpen);
}

}  // namespace
