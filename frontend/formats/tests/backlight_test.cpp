/*
 * Checks the backlight text in both directions: levels must survive writing and reading unchanged,
 * and a table of texts pins down which forms are accepted and which message the others get. The
 * last test covers the file reader with a path that cannot be opened.
 */
#include <gtest/gtest.h>

#include <string>

#include "formats/backlight.h"

namespace {

TEST(BacklightFile, WritesTheLevelSoThatItReadsBackExactly) {
  // 1765.0 / 10000 covers a level that was computed rather than typed, and 0.123456789 one with
  // more digits.
  for (const double level : {1.0, 0.1765, 0.0001, 1765.0 / 10000, 0.123456789}) {
    const std::string text = formats::format_backlight(level);
    double back = 0.0;
    std::string error;
    ASSERT_TRUE(formats::parse_backlight_file(text, &back, &error)) << text << error;
    // Compared exactly, without a tolerance, because the shortest digits must give back the same
    // double.
    EXPECT_EQ(back, level) << text;
    EXPECT_EQ(text.find_first_of("eE+-"), std::string::npos) << text;  // plain decimals only
  }
  EXPECT_EQ(formats::format_backlight(0.1765), "0.1765\n");
  EXPECT_EQ(formats::format_backlight(1.0), "1\n");
}

TEST(BacklightFile, ReadsOneLevelStrictly) {
  // A null message marks a text that must be accepted; only then is the expected level compared.
  struct Case {
    const char* text;
    double level;         // when accepted
    const char* message;  // when refused
  };
  // The accepted texts cover outer blanks, CR line ends and a missing digit on either side of the
  // point. Among the refused ones, "0.5 0.6" keeps its inner blank because trimming only touches
  // the ends, and the long 0.5...01 lies within the range but has 28 characters, above the limit
  // of 24.
  const Case cases[] = {
      {"0.25", 0.25, nullptr},
      {" 0.25 \r\n\n\n", 0.25, nullptr},
      {"1", 1.0, nullptr},
      {"1.", 1.0, nullptr},
      {".5\n", 0.5, nullptr},
      {"", 0, "line 1: expected a backlight level above 0 and at most 1"},
      {"0\n", 0, "found \"0\""},
      {"0.0000", 0, "found \"0.0000\""},
      {"1.0001", 0, "found \"1.0001\""},
      {"-0.5", 0, "found \"-0.5\""},
      {"+0.5", 0, "found \"+0.5\""},
      {"5e-1", 0, "found \"5e-1\""},
      {"nan", 0, "found \"nan\""},
      {"0.5.1", 0, "found \"0.5.1\""},
      {"0,5", 0, "found \"0,5\""},
      {".", 0, "found \".\""},
      {"0.5 0.6", 0, "found \"0.5 0.6\""},
      {"0.5\n0.6\n", 0, "more than one line"},
      {"0.50000000000000000000000001", 0, "expected a backlight level"},
      {"0.5\x01", 0, "binary data"},
  };
  for (const Case& c : cases) {
    // Lies outside the valid range, so no successful parse could leave this value behind.
    double level = -1.0;
    std::string error;
    const bool ok = formats::parse_backlight_file(c.text, &level, &error);
    if (c.message == nullptr) {
      EXPECT_TRUE(ok) << c.text << ": " << error;
      EXPECT_EQ(level, c.level) << c.text;
    } else {
      EXPECT_FALSE(ok) << c.text;
      EXPECT_EQ(level, -1.0) << c.text;  // untouched
      EXPECT_NE(error.find(c.message), std::string::npos) << c.text << ": " << error;
    }
  }
}

TEST(BacklightFile, AFileErrorNamesTheFile) {
  double level = 0.0;
  std::string error;
  // The open fails before any parsing, so the path comes from the file reader's own message.
  EXPECT_FALSE(formats::read_backlight_file("/nonexistent/PanelBacklight.txt", &level, &error));
  EXPECT_NE(error.find("cannot open /nonexistent/PanelBacklight.txt"), std::string::npos) << error;
}

}  // namespace
