/*
 * Runs the option reader over argument lists and compares each run as one text. The table gives
 * the rules of each option, read_all takes options until the reader hands out none, and only then
 * asks for the fault. Reading starts at index 1, past the program name.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::OptionFault;
using platform::OptionSpec;
using platform::OptionValue;

// The third field allows an option to repeat. The last field puts options under one shared name,
// so --noise and then --noise-seed is a repeat although the spellings differ.
const OptionSpec kTable[] = {
    {"--help", OptionValue::kNone, true},
    {"--folder", OptionValue::kNonEmpty},
    {"--note", OptionValue::kAny},
    {"--set", OptionValue::kAny, true},
    {"--noise", OptionValue::kNone, false, "--noise"},
    {"--noise-seed", OptionValue::kAny, false, "--noise"},
};

// Every option handed out as "name=value", then the fault (if any) as "!option".
std::string read_all(const std::vector<std::string>& args) {
  platform::OptionReader reader(args, 1, kTable);
  std::string seen;
  while (const auto given = reader.next()) seen += std::string(given->spec->name) + "=" + given->value + " ";
  if (const auto& error = reader.error()) {
    // Indexed by the numeric value of the fault, so the order must match the enumerators of
    // OptionFault, and a new one needs its text here.
    const char* faults[] = {"unknown", "missing", "empty", "repeated"};
    seen += "!" + std::string(faults[static_cast<int>(error->fault)]) + ":" + error->option;
  }
  return seen;
}

TEST(OptionReaderTest, HandsOutOptionsInOrderAndStopsAtTheFirstFault) {
  struct Case {
    std::vector<std::string> args;
    const char* expected;
  };
  const Case cases[] = {
      {{"prog"}, ""},
      {{"prog", "--folder", "d", "--note", "", "--help", "--help"}, "--folder=d --note= --help= --help= "},
      {{"prog", "--set", "a=1", "--set", "b=2"}, "--set=a=1 --set=b=2 "},
      {{"prog", "--folder", "d", "--bogus", "--folder"}, "--folder=d !unknown:--bogus"},
      {{"prog", "--folder"}, "!missing:--folder"},
      {{"prog", "--folder", ""}, "!empty:--folder"},
      {{"prog", "--note", "a", "--note", "b"}, "--note=a !repeated:--note"},
      {{"prog", "--noise", "--noise-seed", "3"}, "--noise= !repeated:--noise-seed"},  // one setting
      {{"prog", "stray"}, "!unknown:stray"},
  };
  for (const Case& c : cases) EXPECT_EQ(read_all(c.args), c.expected) << c.args.size();
}

TEST(OptionReaderTest, NothingIsHandedOutAfterAFault) {
  const std::vector<std::string> args{"prog", "--bogus", "--help"};
  platform::OptionReader reader(args, 1, kTable);
  EXPECT_FALSE(reader.next().has_value());
  // The valid --help is still unread here, yet the reader stays stopped.
  EXPECT_FALSE(reader.next().has_value());
  EXPECT_EQ(reader.error()->fault, OptionFault::kUnknown);
}

}  // namespace
