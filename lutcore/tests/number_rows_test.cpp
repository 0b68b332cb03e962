/*
 * Exercises the row parser through accepted text, a table of refused text and the options in
 * RowRules, then the single-line form. Literal expected rows show how blanks, line ends and limits
 * are treated.
 */
#include "lutcore/number_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using lutcore::NumberForm;
using lutcore::Precision;
using lutcore::RowRules;
using Rows = std::vector<std::vector<double>>;

// The defaults ask for neither a field count nor a row limit: 0 fields means as many as the line
// has.
RowRules rules(NumberForm form, Precision precision, size_t fields = 0, size_t max_rows = SIZE_MAX) {
  RowRules r;
  r.form = form;
  r.precision = precision;
  r.fields = fields;
  r.max_rows = max_rows;
  return r;
}

TEST(NumberRows, ReadsRowsWithTheirLineEndsAndBlanks) {
  Rows rows;
  // The blanks around 2 and the carriage return after -3e2 are trimmed; the last two lines hold
  // only blanks and are dropped.
  ASSERT_TRUE(lutcore::parse_number_rows("1.5, 2 ,-3e2\r\n4\n \t\r\n\n", RowRules{}, &rows));
  EXPECT_EQ(rows, (Rows{{1.5, 2.0, -300.0}, {4.0}}));  // blank lines after the last row: none
  ASSERT_TRUE(lutcore::parse_number_rows("", RowRules{}, &rows));
  EXPECT_TRUE(rows.empty());
}

TEST(NumberRows, RefusesLinesThatAreNoNumbersAndSaysWhich) {
  // `line` is the 1-based number of the line expected to fail. 1e39 fits a double but is above the
  // largest float, about 3.4e38, so only the single-precision rule refuses it.
  const struct {
    const char* label;
    std::string text;
    RowRules rules;
    size_t line;
  } bad[] = {
      {"empty field", "1,2\n1,,2\n", RowRules{}, 2},
      {"text", "x,3\n", RowRules{}, 1},
      {"trailing text in a whole field", "1,2abc\n", RowRules{}, 1},
      {"not finite", "1,inf\n", RowRules{}, 1},
      {"not a number", "nan\n", RowRules{}, 1},
      {"out of range", "1e999\n", RowRules{}, 1},
      {"empty line between rows", "1\n\n2\n", RowRules{}, 2},
      {"fewer fields than asked", "1,2,3\n4,5\n", rules(NumberForm::kWhole, Precision::kDouble, 3), 2},
      {"beyond single precision", "1e39\n", rules(NumberForm::kLeading, Precision::kSingle), 1},
      {"integer field with a fraction", "2.5\n", rules(NumberForm::kWhole, Precision::kInteger), 1},
  };
  for (const auto& b : bad) {
    // Starts with a row already in place, so that a failed parse that touched the output would be
    // noticed.
    Rows rows = {{7.0}};
    size_t line = 0;
    EXPECT_FALSE(lutcore::parse_number_rows(b.text, b.rules, &rows, &line)) << b.label;
    EXPECT_EQ(line, b.line) << b.label;
    EXPECT_EQ(rows, (Rows{{7.0}})) << b.label << ": the rows stay as they were";
  }
}

TEST(NumberRows, LeadingNumbersFieldCountsRowLimitsAndPrecisions) {
  Rows rows;
  // A leading number ignores what follows it; only the fields asked for are read, so what
  // comes after them may be anything; rows past the limit are not looked at.
  ASSERT_TRUE(lutcore::parse_number_rows("1.25x, 2;, 3, text\n4,5,6\nno row\n",
                                         rules(NumberForm::kLeading, Precision::kDouble, 3, 2), &rows));
  // In the first line the field "text" is a fourth one and is not read; "no row" is the third
  // line, beyond the limit of two.
  EXPECT_EQ(rows, (Rows{{1.25, 2.0, 3.0}, {4.0, 5.0, 6.0}}));
  ASSERT_TRUE(lutcore::parse_number_rows("0.1\n", rules(NumberForm::kWhole, Precision::kSingle), &rows));
  // The value is rounded to float before it is widened, so it differs from the double 0.1.
  EXPECT_EQ(rows[0][0], static_cast<double>(0.1f));
  // 40000 shows that integer fields are not held to the signed 16-bit range.
  ASSERT_TRUE(lutcore::parse_number_rows("-32768, 40000\n", rules(NumberForm::kWhole, Precision::kInteger), &rows));
  EXPECT_EQ(rows, (Rows{{-32768.0, 40000.0}}));
}

TEST(NumberLine, TakesExactlyTheFieldsAskedForOnOneLine) {
  EXPECT_EQ(lutcore::parse_number_line(" 1, -2 ,3", 3), (std::vector<double>{1.0, -2.0, 3.0}));
  EXPECT_EQ(lutcore::parse_number_line("2.5", 1, Precision::kDouble), (std::vector<double>{2.5}));
  EXPECT_EQ(lutcore::parse_number_line("+4,5,6", 3), (std::vector<double>{4.0, 5.0, 6.0})) << "a + as strtol takes it";
  // No precision is given here, and "1.5,2,3" is refused: the default takes integers only.
  // "1,2,3\n" has the right fields but fails for its line feed.
  for (const char* bad : {"", "1,2", "1,2,3,4", "1,2,x", "1.5,2,3", "1,2,3\n", "1\n2,3,4", "0x1,2,3"}) {
    EXPECT_FALSE(lutcore::parse_number_line(bad, 3)) << bad;
  }
}

}  // namespace
