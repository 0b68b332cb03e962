/*
 * Checks the text form of a list of patches, one R,G,B triple per line with fractions allowed.
 * Written lists must read back exactly, looser spacing is accepted, and refused text leaves the
 * caller's list alone.
 */
#include "formats/patch_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using lutcore::CodeTriple;

TEST(PatchList, ReadsBackWhatIsWrittenExactly) {
  // Fractions such as one third need enough digits in the text to come back as the same double.
  const std::vector<CodeTriple> patches = {{0, 0, 0}, {4095, 1024, 256}, {0.1, 1.0 / 3.0, 4094.999999}};
  std::vector<CodeTriple> read;
  std::string error;
  ASSERT_TRUE(formats::parse_patch_list(formats::format_patch_lines(patches), &read, &error)) << error;
  EXPECT_EQ(read, patches);
  // Whole codes are written without a decimal point.
  EXPECT_EQ(formats::format_patch_lines({{4095, 0, 512}}), "4095,0,512\n");
}

TEST(PatchList, AcceptsBlanksCrLineEndsAndBlankLinesAfterTheLast) {
  std::vector<CodeTriple> read;
  std::string error;
  ASSERT_TRUE(formats::parse_patch_list(" 1 , 2,3\r\n4,5,6.5\r\n\r\n\n", &read, &error)) << error;
  EXPECT_EQ(read, (std::vector<CodeTriple>{{1, 2, 3}, {4, 5, 6.5}}));
}

TEST(PatchList, RefusesWhatIsNotAListOfCodesAndKeepsTheOutput) {
  struct Case {
    std::string text;
    const char* says;
  };
  // The explicit length of 8 keeps the zero byte in the string; without it the text would end
  // there and be a valid list.
  const Case cases[] = {
      {"", "no patches"},
      {"\n \n", "no patches"},
      {"1,2,3\n\n4,5,6\n", "line 2 is empty"},
      {"1,2,4096\n", "line 1: expected three codes"},
      {"1,-2,3\n", "line 1: expected three codes"},
      {"1,2\n", "line 1: expected three codes"},
      {"1,2,3,4\n", "line 1: expected three codes"},
      {"1,2,nan\n", "line 1: expected three codes"},
      {"1,2,3\n+1,2,3\n", "line 2: expected three codes"},
      {std::string("1,2,3\n\0\n", 8), "binary"},
  };
  for (const Case& c : cases) {
    std::vector<CodeTriple> kept = {{7, 7, 7}};
    std::string error;
    EXPECT_FALSE(formats::parse_patch_list(c.text, &kept, &error)) << c.text;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.text << ": " << error;
    EXPECT_EQ(kept.size(), 1u) << c.text;
  }
  std::vector<CodeTriple> kept;
  std::string error;
  std::string too_many;
  // The bound is inclusive, so this makes one line more than the limit.
  for (size_t i = 0; i <= formats::kMaxPatches; ++i) too_many += "1,2,3\n";
  EXPECT_FALSE(formats::parse_patch_list(too_many, &kept, &error));
  EXPECT_NE(error.find("more than"), std::string::npos) << error;
}

}  // namespace
