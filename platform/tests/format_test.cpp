/*
 * Checks that printf-style formatting returns the whole text, be it empty, short or thousands of
 * characters long, with nothing cut off.
 */
#include "platform/format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FormatTest, FormatsShortAndLongTextsWhole) {
  EXPECT_EQ(platform::format("%d cd/m2 at x %.4f", 120, 0.3127), "120 cd/m2 at x 0.3127");
  EXPECT_EQ(platform::format("%s", ""), "");
  const std::string long_text(5000, 'q');  // longer than any first buffer
  EXPECT_EQ(platform::format("<%s|%s>", long_text.c_str(), "end"), "<" + long_text + "|end>");
}

}  // namespace
