/*
 * Checks the scanners that read numbers from the front of a string view. A number that is read
 * moves the view past it, while text that holds none leaves the view as it was, leading characters
 * included.
 */
#include "number_scan.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mirrowax {
namespace {

TEST(NumberScan, ReadsLikeTheCLocaleConversion) {
  struct Case {
    const char* text;
    Scan status;
    double value;  // when read
    const char* rest;
  };
  // The scan takes the longest valid number: "3e" has no exponent digits, so the e stays in the
  // rest. A number out of range is still consumed, leaving " 5" to read.
  const Case cases[] = {
      {"  1.5 2", Scan::kNumber, 1.5, " 2"},
      {"\t+2x", Scan::kNumber, 2.0, "x"},
      {"-.5e1,", Scan::kNumber, -5.0, ","},
      {"1.", Scan::kNumber, 1.0, ""},
      {"3e", Scan::kNumber, 3.0, "e"},
      {"0x10", Scan::kNumber, 0.0, "x10"},  // no hexadecimal
      {"abc", Scan::kNoNumber, 0.0, "abc"},
      {"+-1", Scan::kNoNumber, 0.0, "+-1"},
      {"+", Scan::kNoNumber, 0.0, "+"},
      {"", Scan::kNoNumber, 0.0, ""},
      {"1e999 5", Scan::kOutOfRange, 0.0, " 5"},
  };
  for (const Case& c : cases) {
    std::string_view text = c.text;
    double value = 0.0;
    EXPECT_EQ(scan_double(text, value), c.status) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
}

TEST(NumberScan, FiniteScanRefusesInfinityAndNan) {
  for (const char* text : {"inf", "-INFINITY", "nan", "NaN(1)"}) {
    std::string_view view = text;
    // The value 7 shows that a refusal leaves the output untouched.
    double value = 7.0;
    EXPECT_EQ(scan_finite_double(view, value), Scan::kNoNumber) << text;
    EXPECT_EQ(value, 7.0);
    EXPECT_EQ(view, text);
    std::string_view any = text;
    EXPECT_EQ(scan_double(any, value), Scan::kNumber) << text;
    EXPECT_FALSE(std::isfinite(value));
  }
}

TEST(NumberScan, ScansIntsAndStopsAtTheFirstNonNumber) {
  std::string_view text = " 17.5";
  int size = -1;
  EXPECT_EQ(scan_int(text, size), Scan::kNumber);
  EXPECT_EQ(size, 17);
  // This exceeds a 32-bit int, and size keeps the 17 from the scan before.
  text = "99999999999";
  EXPECT_EQ(scan_int(text, size), Scan::kOutOfRange);
  EXPECT_EQ(size, 17);

  double values[3] = {-1, -1, -1};
  // The return value counts the numbers stored before the x; 0.3 after it is not reached, so the
  // third slot keeps its -1.
  EXPECT_EQ(scan_finite_doubles("0.1 \t0.2 x 0.3", values, 3), 2);
  EXPECT_EQ(values[0], 0.1);
  EXPECT_EQ(values[1], 0.2);
  EXPECT_EQ(values[2], -1);
}

}  // namespace
}  // namespace mirrowax
