/*
 * Feeds in-memory text to the Base3D parser and checks the status, line number and stored values.
 * The tests share one table, which parse() fills and nothing resets, so its values are checked
 * right after the parse they belong to. Generated filler lines bring a text to the wanted length.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base3d_file.h"
#include "flow_fixture.h"

namespace {

using quadrell::Base3DStatus;

// Starts at -1, a value no test expects, so a node the first parse leaves unwritten shows up.
std::vector<double> table(3 * quadrell::kNodes, -1.0);

quadrell::Base3DRead parse(const std::string& text) {
  return quadrell::parse_base3d(quadrell::TextSource(text), flowtest::rows(table));
}

// n lines "i,i+0.5,i+0.25", i = 1..n.
std::string numbered_lines(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) {
    text += std::to_string(i) + "," + std::to_string(i) + ".5," + std::to_string(i) + ".25\n";
  }
  return text;
}

TEST(Base3DFile, ReadsNodesInOrderWithTheLineRules) {
  // Line 1: extra fields ignored; 2: empty; 3: short line, CR LF; 4: no numbers;
  // 5: atof-like prefixes and blanks; 6: a line longer than the read buffer.
  std::string text = "1.5,2.5,3.5,99,99\n\n7,8\r\nabc,,x\n +0.5e1 , -2x, .25\n";
  text += "4,5,6," + std::string(3000, '9') + "\n";
  // The six lines above take nodes 0 to 5, so 4907 more make exactly 4913.
  text += numbered_lines(quadrell::kNodes - 6);
  const auto read = parse(text);
  ASSERT_EQ(read.status, Base3DStatus::kOk);
  const std::vector<double> want = {1.5, 2.5, 3.5, 0, 0, 0, 7, 8, 0, 0, 0, 0, 5, -2, 0.25, 4, 5, 6};
  EXPECT_EQ(std::vector<double>(table.begin(), table.begin() + 18), want);
  // The empty line took a node: the numbered lines start at node 6 and end at node 4912.
  EXPECT_EQ(table[3 * 6], 1.0);
  EXPECT_EQ(table[3 * 4912 + 1], 4907.5);
}

TEST(Base3DFile, RejectsWrongLineCountsAndValuesThatAreNotFinite) {
  struct Case {
    const char* label;
    std::string text;
    Base3DStatus status;
    int line;
  };
  // With too many lines, line is the number of the first surplus one, 4914; with too few it is the
  // count read, 0 for an empty file. The nan and inf texts have only four lines, so the bad value
  // is reported ahead of the shortage.
  const Case cases[] = {
      {"one line too many", numbered_lines(quadrell::kNodes + 1), Base3DStatus::kTooManyLines,
       quadrell::kNodes + 1},
      {"trailing empty line is a line", numbered_lines(quadrell::kNodes) + "\n",
       Base3DStatus::kTooManyLines, quadrell::kNodes + 1},
      {"one line short", numbered_lines(quadrell::kNodes - 1), Base3DStatus::kTooFewLines,
       quadrell::kNodes - 1},
      {"empty file", "", Base3DStatus::kTooFewLines, 0},
      {"overflow", "1,1e999,1\n" + numbered_lines(4912), Base3DStatus::kNotFinite, 1},
      {"nan", numbered_lines(3) + "nan,1,1\n", Base3DStatus::kNotFinite, 4},
      {"inf", numbered_lines(3) + "1,1,-inf\n", Base3DStatus::kNotFinite, 4},
  };
  for (const Case& c : cases) {
    const auto read = parse(c.text);
    EXPECT_EQ(read.status, c.status) << c.label;
    EXPECT_EQ(read.line, c.line) << c.label;
  }
  // Underflow reads as 0, as atof gives.
  ASSERT_EQ(parse("1e-999,2,3\n" + numbered_lines(4912)).status, Base3DStatus::kOk);
  EXPECT_EQ(table[0], 0.0);
}

TEST(Base3DFile, LastLineWithoutLineFeedCounts) {
  std::string text = numbered_lines(quadrell::kNodes);
  text.pop_back();
  EXPECT_EQ(parse(text).status, Base3DStatus::kOk);
  EXPECT_EQ(table[3 * 4912 + 2], 4913.25);
}

}  // namespace
