/*
 * Runs the command line parser and the patch line parser on plain strings, with no window
 * involved. Accepted input is checked by the settings it leaves behind, and refused input by the
 * error text, which users of the program see.
 */
#include "patch_args.h"

#include <gtest/gtest.h>

namespace patch_program {
namespace {

TEST(PatchArgs, ReadsEverySettingAndKeepsTheDefaults) {
  Args args;
  std::string error;
  // An empty command line is valid and leaves the defaults of Settings untouched.
  ASSERT_TRUE(parse_args({}, &args, &error)) << error;
  EXPECT_EQ(args.settings.screen, 0);
  EXPECT_FALSE(args.settings.window);
  EXPECT_DOUBLE_EQ(args.settings.share, 0.10);
  EXPECT_EQ(args.settings.settle.count(), 200);

  // Also covers a negative window position, a fractional percentage, blanks around a code and a
  // settle time of zero.
  ASSERT_TRUE(parse_args({"--window", "-10,20,640,480", "--share", "2.5", "--background", "1, 2 ,4095",
                          "--settle", "0"},
                         &args, &error))
      << error;
  ASSERT_TRUE(args.settings.window);
  EXPECT_EQ(args.settings.window->x, -10);
  EXPECT_EQ(args.settings.window->height, 480);
  EXPECT_DOUBLE_EQ(args.settings.share, 0.025);
  EXPECT_EQ(args.settings.background.g, 2U);
  EXPECT_EQ(args.settings.background.b, 4095U);
  EXPECT_EQ(args.settings.settle.count(), 0);

  // A fresh Args is needed: the first one still holds a window, and --screen would then be refused
  // as a conflict.
  Args fullscreen;
  ASSERT_TRUE(parse_args({"--screen", "1", "--full-field"}, &fullscreen, &error)) << error;
  EXPECT_EQ(fullscreen.settings.screen, 1);
  EXPECT_DOUBLE_EQ(fullscreen.settings.share, 1.0);
}

TEST(PatchArgs, RefusesBadValuesNamingTheOption) {
  struct Case {
    std::vector<std::string> args;
    // Only the beginning of the expected error; the hint about the allowed range that may follow
    // is left open.
    const char* message;
  };
  const Case cases[] = {
      {{"--screen", "-1"}, "bad --screen '-1'"},
      {{"--screen", "x"}, "bad --screen 'x'"},
      {{"--window", "0,0,0,480"}, "bad --window '0,0,0,480'"},
      {{"--window", "0,0,640"}, "bad --window '0,0,640'"},
      {{"--share", "0"}, "bad --share '0'"},
      {{"--share", "100.5"}, "bad --share '100.5'"},
      {{"--background", "0,0,4096"}, "bad --background '0,0,4096' (drive codes must be 0..4095"},
      {{"--settle", "60001"}, "bad --settle '60001'"},
      {{"--settle"}, "--settle needs a value"},
      {{"--colour", "1"}, "unknown option '--colour'"},
      {{"--screen", "1", "stray"}, "unexpected 'stray'"},
      {{"--screen", "1", "--window", "0,0,8,8"}, "--screen and --window exclude each other"},
  };
  for (const Case& c : cases) {
    Args args;
    std::string error;
    EXPECT_FALSE(parse_args(c.args, &args, &error)) << c.message;
    // Finding the text at position 0 makes this a prefix test.
    EXPECT_EQ(error.rfind(c.message, 0), 0U) << error;
  }
}

TEST(PatchCommand, ReadsThreeCodesAndRefusesAnythingElse) {
  std::string error;
  const auto drive = parse_drive("4095,0, 17", &error);
  ASSERT_TRUE(drive) << error;
  EXPECT_EQ(drive->r, 4095U);
  EXPECT_EQ(drive->b, 17U);
  // Too few codes, too many, a non-number, a fraction, and values just outside both ends of the
  // scale.
  for (const char* bad : {"", "1,2", "1,2,3,4", "1,2,x", "1.5,2,3", "-1,0,0", "4096,0,0"}) {
    EXPECT_FALSE(parse_drive(bad, &error)) << bad;
    // The message has to quote the refused line.
    EXPECT_NE(error.find(bad), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace patch_program
