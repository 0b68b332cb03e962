/*
 * Checks the reader of target tables, 4913 lines of X,Y,Z numbers, and the writer of measurement
 * lines. A generated table whose values follow from the line number shows that no line is lost or
 * moved. The malformed tables are mostly that text with a new first line, so the parser can name
 * the place of the fault.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/target_table.h"

namespace {

using lutcore::Xyz;

// 4913 lines "%f,%f,%f" whose values tell the line: line n holds n, n/2, n/4.
std::string target_text() {
  std::string text;
  char line[96];
  for (int n = 0; n < 4913; ++n) {
    // Multiples of a quarter need two decimals at most, so %f loses nothing and the tests can
    // compare exactly. The longest line is 36 characters, well within the buffer.
    std::snprintf(line, sizeof line, "%f,%f,%f\n", n * 1.0, n * 0.5, n * 0.25);
    text += line;
  }
  return text;
}

TEST(TargetTable, ReadsTheDriversTextExactly) {
  std::vector<Xyz> table;
  std::string error;
  ASSERT_TRUE(formats::parse_target_table(target_text(), &table, &error)) << error;
  ASSERT_EQ(table.size(), 4913u);
  // The last line has n = 4912, which gives 4912, 2456 and 1228.
  EXPECT_EQ(table[4912].X, 4912.0);
  EXPECT_EQ(table[4912].Y, 2456.0);
  EXPECT_EQ(table[3].Z, 0.75);
  // Blanks around fields, CR line ends, exponents, negative values and blank lines at the end.
  const std::string rest = target_text().substr(target_text().find('\n') + 1);
  ASSERT_TRUE(formats::parse_target_table(" 1.5e2 , -0.25,3\r\n" + rest + "\n\n", &table, &error)) << error;
  EXPECT_EQ(table[0].X, 150.0);
  EXPECT_EQ(table[0].Y, -0.25);
}

TEST(TargetTable, RefusesMalformedTablesAndSaysWhere) {
  const std::string text = target_text();
  // These are the 4912 lines after the first.
  const std::string rest = text.substr(text.find('\n') + 1);
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  };
  // 1e999 is well formed but too large for a double, so it is refused like nan and inf. The length
  // 6 in the last case keeps the zero byte in the string.
  const Case cases[] = {
      {"empty", "", "0 lines of numbers, expected 4913"},
      {"one line short", rest, "4912 lines of numbers"},
      {"a line too many", text + "1,2,3\n", "more than 4913 lines (line 4914)"},
      {"two fields", "1,2\n" + rest, "line 1: expected three numbers X,Y,Z"},
      {"four fields", "1,2,3,4\n" + rest, "line 1: expected three numbers"},
      {"empty field", "1,,3\n" + rest, "line 1: expected three numbers"},
      {"not a number", "1,x,3\n" + rest, "line 1: expected three numbers"},
      {"trailing text", "1,2,3.0abc\n" + rest, "line 1: expected three numbers"},
      {"not finite", "nan,2,3\n" + rest, "line 1: expected three numbers"},
      {"infinite", "1,inf,3\n" + rest, "line 1: expected three numbers"},
      {"out of range", "1,2,1e999\n" + rest, "line 1: expected three numbers"},
      {"blank line inside", "1,2,3\n\n" + rest, "line 2 is empty"},
      {"binary", std::string("1,2,3\0", 6), "not a target table text"},
  };
  for (const Case& c : cases) {
    // The two entries are there to show that a refused table does not touch the output.
    std::vector<Xyz> untouched(2);
    std::string error;
    EXPECT_FALSE(formats::parse_target_table(c.bytes, &untouched, &error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(untouched.size(), 2u) << c.what;
  }
  std::vector<Xyz> table;
  std::string error;
  EXPECT_FALSE(formats::read_target_table_file("/nonexistent/Target3D.txt", &table, &error));
  EXPECT_NE(error.find("cannot open /nonexistent/Target3D.txt"), std::string::npos) << error;
}

TEST(XyzLines, MeasurementFileTextHasSixDecimals) {
  // 0.0000004 is below half of the last decimal place and is written as 0.000000.
  EXPECT_EQ(formats::format_xyz_lines({{1.5, 600, 0.0000004}, {0, 0, 0}}),
            "1.500000,600.000000,0.000000\n0.000000,0.000000,0.000000\n");
}

}  // namespace
