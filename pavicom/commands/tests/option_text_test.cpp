// The parts of the command layer that are plain text work: names, options, reply texts, the
// result text, the model-name rules, hardware flags and the corner cycle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/command_names.h"
#include "commands/composite_status.h"
#include "commands/model_names.h"
#include "commands/option_text.h"
#include "commands/positions.h"
#include "commands/reply_text.h"
#include "commands/result_text.h"

namespace {

using namespace pavicom;

// Exercises the text helpers of the command layer by direct calls, with no display or serial line
// behind them. Most tests walk a table of inputs and expected outputs and stream the input into
// the failure message, so a failing row can be told from its neighbours. Helpers that edit their
// argument or carry a position forward are fed their own output or a fresh copy. The tests share
// no state and can run in any order.
TEST(CommandNames, FindsNamesIgnoringCaseAndTheRawCommandsByTheirStart) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"Power", kCmdPower},          {"POWER", kCmdPower},
      {"command:VOLM????", kCmdCommand}, {"commands", kCmdCommand},
      {"mlcommandX", kCmdMlCommand}, {"GETSTRING:INF1????", kCmdGetString},
      {"pip", -1},                   {"", -1},
      {"whitebalance15", kCmdWhiteBalance15}, {"led_brightness", kCmdLedBrightness},
      {"vekoinput", kCmdVekoInput},  {std::string(20000, 'x'), -1},
  };
  for (const auto& [name, index] : cases) EXPECT_EQ(FindCommand(name), index) << name;
  // The round trip from index to name and back fails if a name is caught by another entry first,
  // which matters because the raw commands match by their start alone.
  for (int k = 0; k < kCommandCount; ++k) EXPECT_EQ(FindCommand(CommandName(k)), k);
}

TEST(OptionText, TokensKeywordsAndNumbers) {
  struct Case {
    std::string text;
    Keywords words;
    // The limit for a plain number is exclusive: with 100, "99" is taken and "100" gives -1.
    // Keywords give their index instead, so "pbp2" is 3 among the four screen modes.
    int count;
    int value;
  };
  const std::vector<Case> cases = {
      {"On", kOnOffWords, 2, 1},           {"off", kOnOffWords, 2, 0},
      {"2", kOnOffWords, 2, -1},           {"1", kOnOffWords, 2, 1},
      {"12abc", {}, 100, 12},              {"-3", {}, 100, -1},
      {"abc", {}, 100, -1},                {"", {}, 100, -1},
      {"  7 , 9", {}, 100, 7},             {"\t5", {}, 6, 5},
      {"99", {}, 100, 99},                 {"100", {}, 100, -1},
      {"99999999999999999999", {}, 100, -1},  // no overflow on the way
      {"pbp2", kScreenModeWords, 4, 3},    {"", kSoundWordsA, 3, 0},
      {"sub", kSoundWordsA, 3, -1},        {"SUB", kSoundWordsB, 3, 2},
      {std::string(300, '1'), {}, 100, -1},  // a token too long is not taken
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseOption(c.text, c.words, c.count), c.value) << "'" << c.text << "'";
  }

  std::string token;
  // NextToken stores the token through its second argument and returns the rest of the text.
  // Leading separators and blanks are skipped, so ",, 50, 100" gives "50" and leaves "100".
  EXPECT_EQ(NextToken(",, 50, 100", token, ',', true), "100");
  EXPECT_EQ(token, "50");
  EXPECT_EQ(NextToken("a b", token, 0, false), "b");
  EXPECT_EQ(token, "a");
  EXPECT_EQ(NextToken("last", token, ',', true), "");
  EXPECT_EQ(token, "last");
  const std::string longer = std::string(260, 'x') + ",y";
  // An overlong token is emptied, not cut short: 259 of the 260 x's are consumed, and the last one
  // stays in front of ",y".
  EXPECT_EQ(NextToken(longer, token, ',', true), "x,y");  // 259 characters in
  EXPECT_EQ(token, "");

  // The limit is exclusive here too, so y = 100 passes and 101 fails the whole pair.
  const auto pair = ParsePair("50,100", 101);
  ASSERT_TRUE(pair);
  EXPECT_EQ(pair->x, 50);
  EXPECT_EQ(pair->y, 100);
  EXPECT_FALSE(ParsePair("50", 101));
  EXPECT_FALSE(ParsePair("50,101", 101));
  EXPECT_FALSE(ParsePair("x,1", 101));
}

TEST(ReplyText, IdSuffixesNumbersAndControlCharacters) {
  struct Case {
    std::string reply;
    std::string stripped;
  };
  // An ID suffix is at least one blank and exactly three digits at the end. "005" has no blank and
  // stays a value, while " 005" is all suffix and leaves nothing.
  const std::vector<Case> cases = {
      {"12 005", "12"},  {"12   005", "12"}, {"005", "005"}, {" 005", ""},
      {"12005", "12005"}, {"PV-5501 002", "PV-5501"}, {"12 05", "12 05"}, {"a 12x", "a 12x"},
  };
  for (const Case& c : cases) {
    // StripIdSuffix edits the string in place, so it works on a copy and the row stays intact for
    // the message.
    std::string text = c.reply;
    StripIdSuffix(text);
    EXPECT_EQ(text, c.stripped) << c.reply;
  }
  EXPECT_EQ(LeadingNumber("-12abc"), -12);
  // Numbers too large for an int stop at its limits. The lower one is written as a subtraction
  // because 2147483648 does not fit a 32-bit int.
  EXPECT_EQ(LeadingNumber("99999999999"), 2147483647);
  EXPECT_EQ(LeadingNumber("-99999999999"), -2147483647 - 1);
  EXPECT_EQ(LeadingNumber("x"), 0);
  EXPECT_EQ(CutAtControl("ab\tc"), "ab");
}

TEST(ResultText, DropsValuesPastItsLimitAndCopiesOutWithinTheBuffer) {
  ResultText result;
  EXPECT_TRUE(result.append("1"));
  // Each value is stored with a "," after it, but the limit is checked without that comma. That is
  // how the text can end one character above the limit.
  EXPECT_TRUE(result.append(std::string(kResultTextLimit - 2, 'x')));  // 2 + 11995: at the limit
  EXPECT_FALSE(result.append(""));                                      // 11998 > 11997
  EXPECT_EQ(result.text().size(), kResultTextLimit + 1);
  std::vector<char> out(kResultCapacity, '#');
  result.copy_out(out.data(), out.size());
  EXPECT_EQ(std::string(out.data()).size(), kResultTextLimit);  // without the last ","
  char small[4] = {'#', '#', '#', '#'};
  // Of the three bytes offered, two take "1," and one the terminator; the fourth keeps its '#',
  // which shows that nothing is written past the given size.
  result.copy_out(small, 3);
  EXPECT_EQ(std::string(small), "1,");
  EXPECT_EQ(small[3], '#');
  result.copy_out(nullptr, 10);  // nothing to copy into
}

TEST(ModelNameRules, RenameTheMakersCodesOnlyWhenConfigured) {
  ModelNameSettings names;
  names.panel_line = "LPNLA";
  names.panel_catalogue_name = "LPNL-CATALOG";
  names.tv_line = "TV";
  names.tv_series1 = "M800";
  names.tv_series1_line = "TVPL1";
  names.tv_series2 = "Q90";
  names.tv_series2_line = "TVP2";
  struct Case {
    std::string code;
    std::string name;
  };
  // A matching code becomes the line name, the two-digit size and a "1": "TV55M800X" gives "TVPL1"
  // + "55" + "1". The panel line with at most one more character becomes the catalogue name
  // instead. Matching respects case, so "tv55M800" is left alone.
  const std::vector<Case> cases = {
      {"LPNLA", "LPNL-CATALOG"},    {"LPNLA7", "LPNL-CATALOG"}, {"LPNLA77", "LPNLA77"},
      {"55 LPNLA-X", "LPNLA551"},   {"TV55M800X", "TVPL1551"},  {"TV65Q90", "TVP2651"},
      {"TV65Q80", "TV65Q80"},       {"tv55M800", "tv55M800"},   {"PV-5501", "PV-5501"},
      {"", ""},                     {"TV", "TV"},
  };
  for (const Case& c : cases) EXPECT_EQ(ApplyModelNameRules(c.code, names), c.name) << c.code;
  for (const Case& c : cases) EXPECT_EQ(ApplyModelNameRules(c.code, {}), c.code) << c.code;
}

TEST(HardwareFlags, TheFirstMaskOfTheFamilyDecides) {
  struct Case {
    int family;
    unsigned flags;
    std::string text;
  };
  // The same bit can mean different things by family: 0x0020 is the backlight for family 7 but the
  // power for family 5. A bit the family does not use reads as "OK".
  const std::vector<Case> cases = {
      {7, 0x0020, "BacklightErr"}, {5, 0x0020, "PowerErr"},  {4, 0x0010, "BacklightErr"},
      {7, 0x0001, "PowerErr"},     {7, 0x2000, "FanErr"},    {4, 0x8000, "TempSensorErr"},
      {5, 0x8000, "TemperatureErr"}, {7, 0x4000, "TempSensorErr"}, {4, 0x4000, "OK"},
      {7, 0x1000, "AC DET Err"},   {7, 0x0000, "OK"},        {7, 0x0040, "OK"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HardwareFlagText(c.family, c.flags), c.text) << c.family << " " << c.flags;
  }
  // Exactly four hex digits are needed after leading blanks. The failure value -1 lies outside 0
  // to 0xFFFF, so it cannot be mistaken for flags.
  EXPECT_EQ(ParseHardwareFlags("0020"), 0x20);
  EXPECT_EQ(ParseHardwareFlags("  aB1f"), 0xAB1F);
  EXPECT_EQ(ParseHardwareFlags("020"), -1);
  EXPECT_EQ(ParseHardwareFlags("00200"), -1);
  EXPECT_EQ(ParseHardwareFlags("00G0"), -1);
  EXPECT_EQ(ParseHardwareFlags(""), -1);
}

TEST(Corners, FollowEachOtherRoundTheScreen) {
  OptionPair at{0, 0};
  const std::vector<std::pair<int, int>> cycle = {{100, 0}, {100, 100}, {0, 100}, {0, 0}};
  for (const auto& [x, y] : cycle) {
    // Each corner is the input of the next step, so the fourth step must come back to the start.
    at = NextCorner(at);
    EXPECT_EQ(at.x, x);
    EXPECT_EQ(at.y, y);
  }
  at = NextCorner({0, 80});
  EXPECT_EQ(at.x, 0);
  EXPECT_EQ(at.y, 0);
}

}  // namespace
