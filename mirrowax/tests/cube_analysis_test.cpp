/*
 * Tests the checks made between reading a cube file and using its tables: the domain rules alone
 * (Get_MinMax_Range), the header (Analyze_CubeFile), and loading from one file
 * (AnalyzeGet_CubeFile) or from one per table (AnalyzeGet_CubeFile2). The case tables pair an
 * input with a return code and an exact message, so a changed code, wording or order of checks
 * shows up here. Other tests look at the loaded data: division by the domain maximum, reordering
 * so that blue runs fastest, and the split of a file that holds both tables.
 */
#include "cube_analysis.h"

#include <gtest/gtest.h>

#include "cube_text.h"
#include "testsupport/temp_dir.h"

namespace mirrowax {
namespace {

using mirrowax_test::cube_1d_rows;
using mirrowax_test::identity_3d_cube;
using mirrowax_test::identity_3d_rows;
using mirrowax_test::row_text;
using testsupport::TempDir;
using Triple = std::array<double, 3>;

// Marks a domain or range value that the header leaves out.
constexpr double kNo = kNotGiven;

// Rows 0..7 of a 2x2x2 table holding i/10 in every channel of row i.
std::string numbered_rows(int count) {
  std::string text;
  // Counts used here go up to 9 rows, so values reach 0.8 at most and stay under the default
  // maximum of 1; a failing case then fails for its own reason.
  for (int i = 0; i < count; ++i) text += row_text(i / 10.0, i / 10.0, i / 10.0);
  return text;
}

TEST(GetMinMaxRange, ResolvesTheDomainOrNamesTheConflict) {
  struct Case {
    Triple domain_min, domain_max;
    std::array<double, 2> range;
    int code;
    Triple out_min, out_max;
    std::string message;
  };
  // With nothing given the domain is 0 to 1, and a range alone fills all three channels. When both
  // are given they must agree in each channel: a minimum of {0, 0.5, 0} against a range starting
  // at 0 fails on green, and the message quotes that 0.50.
  const Case cases[] = {
      {{kNo, kNo, kNo}, {kNo, kNo, kNo}, {kNo, kNo}, 0, {0, 0, 0}, {1, 1, 1}, ""},
      {{kNo, kNo, kNo}, {kNo, kNo, kNo}, {0, 1023}, 0, {0, 0, 0}, {1023, 1023, 1023}, ""},
      {{0.1, 0.2, 0.3}, {1, 2, 3}, {kNo, kNo}, 0, {0.1, 0.2, 0.3}, {1, 2, 3}, ""},
      {{kNo, kNo, kNo}, {1, 1, 1}, {0, 1}, 0, {0, 0, 0}, {1, 1, 1}, ""},
      {{0, 0.5, 0},
       {kNo, kNo, kNo},
       {0, 1},
       -2,
       {},
       {},
       "ERROR: DOMAIN_MIN(0.50)とLUT_INPUT_RANGE(0.00)の設定が異なっています\n"},
      {{kNo, kNo, kNo},
       {1, 1, 1},
       {0, 1023},
       -3,
       {},
       {},
       "ERROR: DOMAIN_MAX(1.00)とLUT_INPUT_RANGE(1023.00)の設定が異なっています\n"},
  };
  for (const Case& c : cases) {
    Triple out_min{}, out_max{};
    // Preset so that a success has to clear the message.
    std::string message = "stale";
    EXPECT_EQ(Get_MinMax_Range(c.domain_min, c.domain_max, c.range, out_min, out_max, message),
              c.code);
    EXPECT_EQ(message, c.message);
    if (c.code == 0) {
      EXPECT_EQ(out_min, c.out_min);
      EXPECT_EQ(out_max, c.out_max);
    }
  }
}

TEST(AnalyzeCubeFile, ReportsTablesOrTheFirstHeaderFault) {
  const std::string rows_2 = identity_3d_rows(2);
  struct Case {
    const char* name;
    std::string text;
    int code;
    Flags flags;
    std::string message;
  };
  // Data rows are not counted at this stage: LUT_1D_SIZE 1024 passes with none. For a range
  // conflict the code also depends on which tables the file declares, and the flags, {1D, 3D}, are
  // filled in even when a check fails.
  const Case cases[] = {
      {"3D only",
       "LUT_3D_SIZE 2\nDOMAIN_MAX 1 1 1\nLUT_3D_INPUT_RANGE 0 1\n" + rows_2,
       0,
       {0, 1},
       ""},
      {"1D only", "LUT_1D_SIZE 1024\n", 0, {1, 0}, ""},
      {"both", "LUT_1D_SIZE 2\nLUT_3D_SIZE 2\n", 0, {1, 1}, ""},
      {"titles only", "TITLE \"a\"\nTITLE b\n", 0, {0, 0}, ""},
      {"3D max conflict",
       "LUT_3D_SIZE 2\nDOMAIN_MAX 1 1 1\nLUT_3D_INPUT_RANGE 0 1023\n",
       -14,
       {0, 1},
       "ERROR: DOMAIN_MAX(1.00)とLUT_INPUT_RANGE(1023.00)の設定が異なっています\n"},
      {"1D min conflict",
       "LUT_1D_SIZE 2\nDOMAIN_MIN 0 0 0\nLUT_1D_INPUT_RANGE 0.5 1\n",
       -10,
       {1, 0},
       "ERROR: DOMAIN_MIN(0.00)とLUT_INPUT_RANGE(0.50)の設定が異なっています\n"},
      {"both, 1D max conflict",
       "LUT_1D_SIZE 2\nLUT_3D_SIZE 2\nDOMAIN_MAX 1 1 1\nLUT_1D_INPUT_RANGE 0 2\n",
       -5,
       {1, 1},
       "ERROR: DOMAIN_MAX(1.00)とLUT_INPUT_RANGE(2.00)の設定が異なっています\n"},
      {"both, 3D min conflict",
       "LUT_1D_SIZE 2\nLUT_3D_SIZE 2\nDOMAIN_MIN 0 0 0\nLUT_3D_INPUT_RANGE 0.5 1\n",
       -7,
       {1, 1},
       "ERROR: DOMAIN_MIN(0.00)とLUT_INPUT_RANGE(0.50)の設定が異なっています\n"},
      {"size too small",
       "LUT_3D_SIZE 1\n0 0 0\n",
       -15,
       {0, 1},
       "ERROR: LUT_3D_SIZE(1)は2から256の範囲で設定してください\n"},
      {"size too large",
       "LUT_1D_SIZE 65537\n",
       -15,
       {1, 0},
       "ERROR: LUT_1D_SIZE(65537)は2から65536の範囲で設定してください\n"},
      {"domain maximum 0",
       "LUT_3D_SIZE 2\nDOMAIN_MAX 1 0 1\n",
       -16,
       {0, 1},
       "ERROR: 入力範囲の最大値(0.000000)は0より大きい値を設定してください\n"},
      {"domain minimum not below its maximum",
       "LUT_3D_SIZE 2\nDOMAIN_MIN 0 1 0\nDOMAIN_MAX 1 1 1\n",
       -16,
       {0, 1},
       "ERROR: 入力範囲の最小値(1.000000)は最大値(1.000000)より小さい値を設定してください\n"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Flags flags{0, 0};
    std::string message = "stale";
    EXPECT_EQ(Analyze_CubeFile(dir.write("a.cube", c.text), flags, message), c.code);
    EXPECT_EQ(flags, c.flags);
    EXPECT_EQ(message, c.message);
  }
  Flags flags;
  std::string message;
  EXPECT_EQ(Analyze_CubeFile(dir.file("missing.cube"), flags, message), -2);
}

struct Loaded {
  int code;
  CubeInfo info;
  Rows table_1d, table_3d;
  std::string message;
};

Loaded analyze_get(const std::string& text) {
  TempDir dir;
  Loaded r;
  r.code =
      AnalyzeGet_CubeFile(dir.write("g.cube", text), r.info, r.table_1d, r.table_3d, r.message);
  return r;
}

TEST(AnalyzeGetCubeFile, RefusesWrongCountsDomainsAndValues) {
  const std::string two = "LUT_3D_SIZE 2\n";
  const std::string both = "LUT_1D_SIZE 2\nLUT_3D_SIZE 2\n";
  const std::string ramp_1d = cube_1d_rows(2, [](double x) { return x; });
  const std::string rows_17 = identity_3d_rows(17);
  // Searching back from before the final line end finds the end of the last row but one, so the
  // prefix up to it keeps 4912 of the 17 * 17 * 17 = 4913 rows.
  const size_t last_row = rows_17.rfind('\n', rows_17.size() - 2);
  struct Case {
    const char* name;
    std::string text;
    int code;
    std::string message;
  };
  // A file with both tables needs 2 + 2 * 2 * 2 = 10 rows here, so 7 or 9 numbered rows after the
  // two-row ramp make 9 or 11. The size limit comes before the count: LUT_1D_SIZE 1 followed by
  // two rows gets the size message. Positions in messages are [row, channel] from 1, and values
  // are compared unrounded, so 1.0000001 is refused although it prints as 1.000000.
  const Case cases[] = {
      {"3D short", "LUT_3D_SIZE 17\n" + rows_17.substr(0, last_row + 1), -20,
       "ERROR: データ数が4913より少ない(4912)\n"},
      {"3D long", "LUT_3D_SIZE 17\n" + rows_17 + "0 0 0\n", -21,
       "ERROR: データ数が4913より多い(4914)\n"},
      {"3D range", two + "DOMAIN_MAX 1 1 1\nLUT_3D_INPUT_RANGE 0 1023\n" + identity_3d_rows(2), -24,
       "ERROR: DOMAIN_MAX(1.00)とLUT_INPUT_RANGE(1023.00)の設定が異なっています\n"},
      // Channels are checked one after the other: the green value of row 5 is found before
      // the blue value of row 2.
      {"3D above maximum",
       two + "0 0 0\n0 0 1.5\n" + numbered_rows(2) + "0.4 1.0000001 0.4\n" + numbered_rows(3), -25,
       "ERROR: Cube(3D-LUT)の[5, 2]において最大値(1.000000)より大きい値(1.000000)があります\n"},
      {"1D short", "LUT_1D_SIZE 3\n" + ramp_1d, -14, "ERROR: データ数が3より少ない(2)\n"},
      {"1D long", "LUT_1D_SIZE 1\n" + ramp_1d, -26,
       "ERROR: LUT_1D_SIZE(1)は2から65536の範囲で設定してください\n"},
      {"1D min conflict", "LUT_1D_SIZE 2\nDOMAIN_MIN 0 0 0\nLUT_1D_INPUT_RANGE 1 2\n" + ramp_1d,
       -17, "ERROR: DOMAIN_MIN(0.00)とLUT_INPUT_RANGE(1.00)の設定が異なっています\n"},
      {"1D above maximum", "LUT_1D_SIZE 2\nDOMAIN_MAX 10 10 10\n0 0 0\n10 10 12\n", -19,
       "ERROR: Cube(1D-LUT)の[2, 3]において最大値(10.000000)より大きい値(12.000000)があります\n"},
      {"both short", both + ramp_1d + numbered_rows(7), -4, "ERROR: データ数が10より少ない(9)\n"},
      {"both long", both + ramp_1d + numbered_rows(9), -5, "ERROR: データ数が10より多い(11)\n"},
      {"both 3D range",
       both + "LUT_3D_INPUT_RANGE 0 2\nDOMAIN_MAX 1 1 1\n" + ramp_1d + numbered_rows(8), -11,
       "ERROR: DOMAIN_MAX(1.00)とLUT_INPUT_RANGE(2.00)の設定が異なっています\n"},
      {"both 1D above", both + "0 0 0\n0 2 0\n" + numbered_rows(8), -12,
       "ERROR: Cube(1D-LUT)の[2, 2]において最大値(1.000000)より大きい値(2.000000)があります\n"},
      {"both 3D above, numbered within the 3D block", both + ramp_1d + numbered_rows(7) + "0 0 3\n",
       -13,
       "ERROR: Cube(3D-LUT)の[8, 3]において最大値(1.000000)より大きい値(3.000000)があります\n"},
      {"domain maximum below 0", two + "LUT_3D_INPUT_RANGE 0 -1023\n" + identity_3d_rows(2), -27,
       "ERROR: 入力範囲の最大値(-1023.000000)は0より大きい値を設定してください\n"},
      {"domain minimum above its maximum", two + "LUT_3D_INPUT_RANGE 2 1\n" + identity_3d_rows(2), -27,
       "ERROR: 入力範囲の最小値(2.000000)は最大値(1.000000)より小さい値を設定してください\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Loaded r = analyze_get(c.text);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.message, c.message);
  }
}

TEST(AnalyzeGetCubeFile, NormalisesByTheDomainMaximumAndReordersBlueFastest) {
  // Red reaches 1023, green 511.5 and blue only 1, so after division by 1023 the channels can be
  // told apart and a swapped channel or a wrong scale shows.
  const Loaded r = analyze_get("LUT_3D_SIZE 2\nLUT_3D_INPUT_RANGE 0 1023\n" +
                               mirrowax_test::cube_3d_rows(2, [](double red, double g, double b) {
                                 return row_text(1023 * red, 511.5 * g, b);
                               }));
  ASSERT_EQ(r.code, 0) << r.message;
  EXPECT_TRUE(r.table_1d.empty());
  // The ratio is the domain minimum over the maximum, 0 / 1023 here; a table that the file lacks
  // keeps the not-given mark.
  EXPECT_EQ(r.info.ratio3D, (Triple{0, 0, 0}));
  EXPECT_EQ(r.info.ratio1D, (Triple{kNo, kNo, kNo}));
  // Entry (r, g, b) at 4r + 2g + b holds (r, g / 2, b / 1023).
  ASSERT_EQ(r.table_3d.size(), 8u);
  EXPECT_EQ(r.table_3d[4], (std::vector<double>{1, 0, 0}));
  EXPECT_EQ(r.table_3d[2], (std::vector<double>{0, 0.5, 0}));
  EXPECT_EQ(r.table_3d[1], (std::vector<double>{0, 0, 1 / 1023.0}));

  // Row i carries i / 10, so the loaded order can be read back as file row numbers. The file runs
  // red fastest (row r + 2g + 4b), the table blue fastest (4r + 2g + b): table entry 1 is blue
  // alone, file row 4, and entry 3 is green with blue, file row 6.
  const Loaded order = analyze_get("LUT_3D_SIZE 2\n" + numbered_rows(8));
  ASSERT_EQ(order.code, 0) << order.message;
  std::vector<int> file_rows;
  // Adding 0.5 before the cast rounds to the nearest number; a product just under a whole number
  // would otherwise drop by one.
  for (const auto& row : order.table_3d) file_rows.push_back(static_cast<int>(row[0] * 10 + 0.5));
  EXPECT_EQ(file_rows, (std::vector<int>{0, 4, 2, 6, 1, 5, 3, 7}));
}

TEST(AnalyzeGetCubeFile, SplitsAFileWithBothTables) {
  // The first three data rows belong to the 1D table and the next eight to the 3D table, and both
  // are divided by the shared maximum of 2. Rows of 0 lie below the minimum of 0.5 and still load.
  const Loaded r = analyze_get(
      "DOMAIN_MIN 0.5 0.5 0.5\nDOMAIN_MAX 2 2 2\nLUT_1D_SIZE 3\nLUT_3D_SIZE 2\n"
      "0 0 0\n1 1 1\n2 2 2\n" +
      numbered_rows(8));
  ASSERT_EQ(r.code, 0) << r.message;
  EXPECT_EQ(r.table_1d, (Rows{{0, 0, 0}, {0.5, 0.5, 0.5}, {1, 1, 1}}));
  ASSERT_EQ(r.table_3d.size(), 8u);
  EXPECT_DOUBLE_EQ(r.table_3d[1][0], 0.2);  // file row 4 = 0.4, halved
  EXPECT_EQ(r.info.ratio1D, (Triple{0.25, 0.25, 0.25}));
  EXPECT_EQ(r.info.ratio3D, (Triple{0.25, 0.25, 0.25}));
}

TEST(AnalyzeGetCubeFile2, TakesEachTableFromItsOwnFile) {
  TempDir dir;
  const std::string only_3d = dir.write("3d.cube", "TITLE \"cube\"\n" + identity_3d_cube(2));
  const std::string only_1d = dir.write("1d.cube", "TITLE one\nLUT_1D_SIZE 2\n0 0 0\n1 1 1\n");
  struct Case {
    std::string path_1d, path_3d;
    int code;
    size_t rows_1d, rows_3d;
    std::string message;
  };
  // An empty 1D path means no 1D table and is no error, but a named file must hold the table it is
  // named for. The same fault has its own code for each file: one that cannot be opened gives -3
  // as the 1D file and -28 as the 3D file.
  const Case cases[] = {
      {"", only_3d, 0, 0, 8, ""},
      {only_1d, only_3d, 0, 2, 8, ""},
      {only_3d, "", -27, 0, 0, "ERROR: Cube(1D-LUT)ファイルに1D-LUTデータが入っていません\n"},
      {only_1d, only_1d, -53, 2, 0, "ERROR: Cube(3D-LUT)ファイルに3D-LUTデータが入っていません\n"},
      {dir.file("none"), only_3d, -3, 0, 0,
       "ERROR: ファイル(" + dir.file("none") + ")がないか、ファイルを開くことができません\n"},
      {only_1d, dir.file("none"), -28, 2, 0,
       "ERROR: ファイル(" + dir.file("none") + ")がないか、ファイルを開くことができません\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path_1d + " | " + c.path_3d);
    CubeInfo info;
    // Both start non-empty so that a table not asked for must be emptied: the first case expects 0
    // rows of 1D.
    Rows table_1d{{9}}, table_3d{{9}};
    std::string message;
    EXPECT_EQ(AnalyzeGet_CubeFile2(c.path_1d, c.path_3d, info, table_1d, table_3d, message),
              c.code);
    EXPECT_EQ(message, c.message);
    if (c.code == 0) {
      EXPECT_EQ(table_1d.size(), c.rows_1d);
      EXPECT_EQ(table_3d.size(), c.rows_3d);
    }
  }

  CubeInfo info;
  Rows table_1d, table_3d;
  std::string message;
  ASSERT_EQ(AnalyzeGet_CubeFile2(only_1d, only_3d, info, table_1d, table_3d, message), 0);
  EXPECT_EQ(info.title1D, "one");
  EXPECT_EQ(info.title3D, "cube");
  EXPECT_EQ(info.size1D, 2);
  EXPECT_EQ(info.size3D, 2);
  EXPECT_EQ(info.ratio3D, (Triple{0, 0, 0}));
  EXPECT_EQ(info.domainMax, (Triple{kNo, kNo, kNo}));
}

}  // namespace
}  // namespace mirrowax
