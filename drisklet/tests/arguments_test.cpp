/*
 * Checks leading_int against a table: leading white space and one sign are taken, a text without
 * digits gives 0, and out-of-range values clamp to INT_MAX or INT_MIN.
 */
#include "arguments.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TEST(Arguments, NumbersAreTheLeadingDecimalIntegerOfTheirText) {
  struct Case {
    const char* text;
    int value;
  };
  const Case cases[] = {
      {"12abc", 12}, {"", 0},   {"x", 0},        {" \t7", 7},
      {"+3", 3},     {"-4", -4}, {"- 4", 0},     {"2147483647", INT_MAX},
      {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(drisklet::leading_int(c.text), c.value) << c.text;
}

}  // namespace
