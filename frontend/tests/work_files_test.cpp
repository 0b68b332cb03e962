/*
 * Checks the readers of the text files a run works with, by writing small files into a temporary
 * folder and reading them back. The strict number parser is tried alone first, then the readers
 * for evaluation colours, judge results and custom tolerances. Each reader returns false and fills
 * an error text on bad input, and the tests look for the part that tells the user where or what
 * the fault is. The sets have 69 entries, so index 68 is the last.
 */
#include <gtest/gtest.h>

#include <string>

#include "testsupport/temp_dir.h"
#include "run/work_files.h"

namespace {

using testsupport::TempDir;

std::string repeated(const std::string& line, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line;
  return text;
}

TEST(WorkFiles, NumberRowsAreStrict) {
  std::vector<std::vector<double>> rows;
  std::string error;
  // Accepted on purpose: a space after a comma, an exponent, a CR before the newline, and rows of
  // different lengths.
  ASSERT_TRUE(calibrate::parse_number_rows("1.5, 2,-3e2\r\n4\n", "t", &rows, &error)) << error;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<double>{1.5, 2.0, -300.0}));
  EXPECT_EQ(rows[1], (std::vector<double>{4.0}));

  const struct {
    const char* text;
    const char* message;
  } bad[] = {
      {"1,,2\n", "t line 1"},      // an empty field is no number
      {"1,2\nx,3\n", "t line 2"},  // text
      {"1,inf\n", "t line 1"},     // not finite
      {"1,2\n\n3\n", "t line 2"},  // an empty line
      {"1e999\n", "t line 1"},     // out of range
  };
  for (const auto& b : bad) {
    EXPECT_FALSE(calibrate::parse_number_rows(b.text, "t", &rows, &error)) << b.text;
    EXPECT_NE(error.find(b.message), std::string::npos) << error;
  }
}

TEST(WorkFiles, EvaluationSetsAndJudgeResults) {
  TempDir dir;
  calibrate::EvalSet set;
  std::string error;
  ASSERT_TRUE(calibrate::read_eval_set(dir.write("e.csv", repeated("1.0,2.0,3.0\n", 69)), &set, &error));
  EXPECT_EQ(set[68].Z, 3.0);
  EXPECT_FALSE(calibrate::read_eval_set(dir.write("s.csv", repeated("1.0,2.0,3.0\n", 68)), &set, &error));
  EXPECT_NE(error.find("68 lines, 69 expected"), std::string::npos) << error;
  EXPECT_FALSE(calibrate::read_eval_set(dir.write("f.csv", repeated("1.0,2.0\n", 69)), &set, &error));
  EXPECT_NE(error.find("3 numbers expected"), std::string::npos) << error;
  EXPECT_FALSE(calibrate::read_eval_set(dir.file("missing.csv"), &set, &error));
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;

  std::string judge;
  // Line n holds colour number n and the value n / 10, so the last line, 69, must land at index 68
  // as 6.9.
  for (int n = 1; n <= 69; ++n) judge += std::to_string(n) + "," + std::to_string(n / 10.0) + "\n";
  calibrate::EvalValues de{};
  ASSERT_TRUE(calibrate::read_judge_result(dir.write("j.csv", judge), &de, &error)) << error;
  EXPECT_DOUBLE_EQ(de[68], 6.9);
  std::string out_of_order = judge;
  // Turns the first line's colour number from 1 into 2 and leaves its value alone, so the
  // numbering is the sole fault.
  out_of_order.replace(0, 1, "2");
  EXPECT_FALSE(calibrate::read_judge_result(dir.write("o.csv", out_of_order), &de, &error));
  EXPECT_NE(error.find("colour number 1 expected"), std::string::npos) << error;
}

TEST(WorkFiles, ToleranceFileIsNamedOnLine22OfTheSettingsFile) {
  TempDir dir;
  const std::string data = dir.path() + "/";
  dir.write("calib.ini", repeated("unused\n", 22) + "Tol.csv\n" + repeated("unused\n", 9));
  dir.write("Tol.csv", repeated("4.0\n", 60) + "3.0,abc\n");
  calibrate::EvalValues tol{};
  std::string error;
  EXPECT_FALSE(calibrate::read_custom_tolerances(data, &tol, &error));  // text in a field
  EXPECT_NE(error.find("Tol.csv line 61"), std::string::npos) << error;

  // Just the first field of a row is the tolerance: "3.5,1,2,3" gives 3.5 at index 61.
  dir.write("Tol.csv", repeated("4.0\n", 60) + "3.0\n3.5,1,2,3\n");
  ASSERT_TRUE(calibrate::read_custom_tolerances(data, &tol, &error)) << error;
  EXPECT_EQ(tol[59], 4.0);
  EXPECT_EQ(tol[60], 3.0);
  EXPECT_EQ(tol[61], 3.5);
  EXPECT_EQ(tol[62], 0.0);  // no line: 0, as the library judges it
  EXPECT_EQ(tol[68], 0.0);

  dir.write("calib.ini", repeated("unused\n", 10));
  EXPECT_FALSE(calibrate::read_custom_tolerances(data, &tol, &error));
  EXPECT_NE(error.find("no tolerance file on line 22"), std::string::npos) << error;
}

}  // namespace
