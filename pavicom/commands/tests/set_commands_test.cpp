// Sets through the set dispatcher: what is read first, what is written, and what a refused
// option leaves behind.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "command_fixture.h"
#include "commands/result_codes.h"

namespace {

using pavicom_test::CommandsOverPty;
using Lines = std::vector<std::string>;

// Runs set commands against a simulated display and compares the exact lines sent, in order, with
// the return code, the result text and the log. Depending on the command, its option and the
// handle's check setting, a set may first read the current value, then write, skip the write or
// stop. The tests therefore give the display a known value and drop earlier traffic before each
// set. Where it matters, they also read the simulator's own values afterwards, to show that a
// write took effect.
class SetCommands : public CommandsOverPty {};

TEST_F(SetCommands, NextFormsAndStepsReadTheCurrentValueAndWriteWithoutACheck) {
  struct Case {
    // Set to 0 before the row runs. The pippos rows need it because they read both coordinates,
    // and the one not under test must have a known value.
    std::string setting;  // the display's current value of `code`
    std::string code;
    int current;
    std::string name;
    std::string option;
    Lines sent;
    std::string log;  // a line that must be in the log; empty: none
  };
  // The next value follows each command's own cycle, not always plus one: pipsize goes from 0 to 2
  // and from 2 to 1, and pipblend from 4 to 6 and from 9 to 0. For pippos only the coordinate that
  // changes is written, while pippos2 packs both into one line, three digits each: (100, 0)
  // becomes "MPOS100000".
  const std::vector<Case> cases = {
      {"", "MWSZ", 0, "pipsize", "next", {"MWSZ????", "MWSZ   2"}, "Trace PiP Size: 2."},
      {"", "MWSZ", 2, "pipsize", "NEXT", {"MWSZ????", "MWSZ   1"}, ""},
      {"", "MWBL", 4, "pipblend", "next", {"MWBL????", "MWBL   6"}, "Trace PiP Blend (6)."},
      {"", "MWBL", 9, "pipblend", "next", {"MWBL????", "MWBL   0"}, ""},
      {"", "MWIN", 1, "multi", "pipnext", {"MWIN????", "MWIN   0"}, ""},
      {"", "MWIN", 2, "multi", "pbpnext", {"MWIN????", "MWIN   3"}, ""},
      {"", "MWIN", 0, "multi", "pbpnext", {"MWIN????", "MWIN   2"}, ""},
      {"", "MWAD", 1, "sound", "next", {"MWAD????", "MWAD   2"}, ""},
      {"", "MWPP", 1, "mainpos", "next", {"MWPP????", "MWPP   0"}, ""},
      {"", "MW2P", 1, "pbp2pos", "next", {"MW2P????", "MW2P   2"}, ""},
      // Whatever a display answers, the next value is computed without overflowing.
      {"", "MW2P", INT_MAX, "pbp2pos", "next", {"MW2P????", "MW2P   0"}, ""},
      {"", "MWPP", INT_MAX, "mainpos", "next", {"MWPP????", "MWPP   0"}, ""},
      {"", "MWSZ", INT_MIN, "pipsize", "next", {"MWSZ????", "MWSZ   2"}, ""},
      {"", "POWR", 1, "power", "next", {"POWR????", "POWR   0"}, "Trace Next is Power off."},
      {"", "POWR", 0, "power", "next", {"POWR????", "POWR   1"}, "Trace Next is Power on."},
      {"", "VLMP", 30, "bright", "+", {"VLMP????", "VLMP  31"}, "Trace Set brightness - 31."},
      {"", "VLMP", 31, "bright", "+", {"VLMP????"},
       "Trace Not increased the brightness because of max value."},
      {"", "VLMP", 0, "bright", "-", {"VLMP????"},
       "Trace Not decreased the brightness because of min value."},
      {"", "VOLM", 5, "volume", "-", {"VOLM????", "VOLM   4"}, "Trace Set volume - 4."},
      // The corner after (0, 80) is (0, 0): only y moves.
      {"MHPS", "MVPS", 80, "pippos", "next", {"MHPS????", "MVPS????", "MVPS   0"},
       "Trace x pos is not changed."},
      {"MHPS", "MVPS", 0, "pippos", "next", {"MHPS????", "MVPS????", "MHPS 100"},
       "Trace y pos is not changed."},
      {"", "MHPS", 0, "pippos2", "next", {"MPOS????", "MPOS100000"},
       "Trace PiP Position2 (100,0)."},
  };
  for (const Case& c : cases) {
    log_.clear();
    if (!c.setting.empty()) set_number(c.setting, 0);
    set_number(c.code, c.current);
    forget_sent();
    // A step that is already at its limit still counts as success: it reads the value, logs the
    // reason and writes nothing.
    EXPECT_EQ(set(c.name, c.option), 0) << c.name << " " << c.option << "\n" << log_text();
    EXPECT_EQ(sent(), c.sent) << c.name << " " << c.option << " from " << c.current;
    if (!c.log.empty()) {
      EXPECT_TRUE(logged(c.log)) << c.name << "\n" << log_text();
    }
  }
  fault("MWBL 0 error");
  EXPECT_EQ(set("pipblend", "next"), pavicom::kResultErrorReply);  // no current value, no write
  // These are three copies of the query, one for each try. No write follows, since the next value
  // depends on the current one.
  EXPECT_EQ(sent(), Lines(3, "MWBL????"));
}

TEST_F(SetCommands, PowerAndTheCheckBeforeASet) {
  struct Case {
    int power;  // the display's
    std::string option;
    int check;  // the handle's check before a set
    Lines sent;
    std::string log;
  };
  // With the check on, an equal value ends the set after the read. A power state of 2 counts as
  // on, so asking for "1" then writes nothing.
  const std::vector<Case> cases = {
      {1, "on", 1, {"POWR????"}, "Trace Already power ON."},
      {2, "1", 1, {"POWR????"}, "Trace Already power ON."},
      {0, "off", 1, {"POWR????"}, "Trace Already power OFF."},
      {0, "On", 1, {"POWR????", "POWR   1"}, "Trace Power ON."},
      {1, "on", 0, {"POWR   1"}, "Trace Power ON."},
      // "next" logs its line before the read too, with the parsed value (0).
      {1, "next", 0, {"POWR????", "POWR   0"}, "Trace Power OFF."},
  };
  for (const Case& c : cases) {
    // The check belongs to the handle, so each row opens the line anew with its own setting.
    pavicom::CommandOptions options;
    options.checkBeforeSet = c.check;
    open_line(options);
    set_number("POWR", c.power);
    log_.clear();
    forget_sent();
    EXPECT_EQ(set("power", c.option), 0) << c.option;
    EXPECT_EQ(sent(), c.sent) << c.option << " at " << c.power;
    EXPECT_TRUE(logged(c.log)) << log_text();
  }
  // A check that cannot be read stops the set; the standard-model input writes anyway.
  open_line();
  forget_sent();
  fault("GAMM 0 error");
  EXPECT_EQ(set("gamma", "1"), pavicom::kResultErrorReply);
  // The default options check before a set, and all three tries are spent on that read; gamma is
  // not written without an answer.
  EXPECT_EQ(sent(), Lines(3, "GAMM????"));
  set_model("panel");
  fault("IAVD 0 error");
  EXPECT_NE(set("stdinput", "5"), 0);  // the write fails too: the display refuses IAVD now
  // The three failed reads are followed by three tries of the write, each answered with an error.
  EXPECT_EQ(sent(),
            (Lines{"IAVD????", "IAVD????", "IAVD????", "IAVD0005", "IAVD0005", "IAVD0005"}));
}

TEST_F(SetCommands, PipPositionSaysYIsUnchangedOnlyWhenYIsNotSent) {
  pavicom::CommandOptions options;
  options.checkBeforeSet = 1;
  open_line(options);
  // With x at 0 and y at 50, the option "50,50" differs from the display in x only. So x is read
  // and written, while y is read, found equal and left.
  set_number("MHPS", 0);
  set_number("MVPS", 50);
  log_.clear();
  forget_sent();
  // y is sent (checked and found equal): no "not changed" line for it.
  EXPECT_EQ(set("pippos", "50,50"), 0);
  EXPECT_EQ(sent(), (Lines{"MHPS????", "MHPS  50", "MVPS????"}));
  // The missing line is searched for in the whole log, because logged() is used to show that a
  // line is present.
  EXPECT_EQ(log_text().find("y pos is not changed."), std::string::npos) << log_text();
}

TEST_F(SetCommands, EachDisplayFamilyGetsItsOwnInputCommand) {
  host_dir_.write("CommonASCIIinfo.ini", "[INPUT]\nINPUT10=hdmi_a\n");
  struct Case {
    std::string model;
    std::string name;
    std::string option;
    int code;
    Lines sent;
    std::string result;
  };
  // The same input is spelled differently by family: stdinput pads 5 with zeros to "IAVD0005",
  // tarninput pads it with blanks to "IAVD5   ". TV1 has a command of its own for stdinput, but is
  // input 0 of IAVD for tarninput.
  const std::vector<Case> cases = {
      {"projector", "pjinput", "8", 0, {"IVED  21"}, "21"},
      {"projector", "pjinput", "10", 0, {"IRGB  31"}, "31"},
      {"projector", "pjinput", "3", 6, {}, "ERR"},  // no projector code: nothing is sent
      {"panel", "stdinput", "5", 0, {"IAVD????", "IAVD0005"}, "1,5"},
      {"panel", "stdinput", "TV1", 0, {"ITVD0000"}, "0"},
      {"panel", "stdinput", "0", 6, {}, "ERR"},
      {"panel", "tarninput", "5", 0, {"IAVD5   "}, "IAVD5   "},
      {"panel", "tarninput", "12", 0, {"IAVD12  "}, "IAVD12  "},
      {"panel", "tarninput", "tv1", 0, {"IAVD0   "}, "IAVD0   "},
      {"ascii", "vekoinput", "10", 0, {"input hdmi_a"}, "input hdmi_a"},
      {"ascii", "vekoinput", "13", 0, {"input hdmi2"}, "input hdmi2"},
      {"ascii", "vekoinput", "3", 6, {}, "ERR"},  // no name for input 3
  };
  server_.with_simulator([](sim::serial::DisplaySimulator& s) {
    // The display must know the name that the names file gives to input 10; otherwise it refuses
    // the line, as the built-in name shows at the end of this test.
    s.chain().displays[0].input_names[10] = "hdmi_a";
  });
  for (const Case& c : cases) {
    set_model(c.model);
    forget_sent();
    log_.clear();
    EXPECT_EQ(set(c.name, c.option), c.code) << c.name << " " << c.option << "\n" << log_text();
    EXPECT_EQ(sent(), c.sent) << c.name << " " << c.option;
    EXPECT_EQ(result(), c.result) << c.name << " " << c.option;
  }
  // The display's own values show that the last accepted projector and ascii inputs took effect,
  // and that the refused rows after them changed nothing.
  EXPECT_EQ(number("ICHK"), 31);
  EXPECT_EQ(number("INPS"), 13);
  EXPECT_TRUE(logged("ERROR unknown command option - [vekoinput] 3")) << log_text();
  EXPECT_EQ(published_.at("vekoinput"), "ERR");

  // Without the names file the built-in name counts.
  host_dir_.write("CommonASCIIinfo.ini", "");
  // The emptied file counts from the very next set, without a new session. The model is still
  // "ascii" from the last row.
  EXPECT_EQ(set("vekoinput", "10"), 9);  // this display does not know "hdmi"
  EXPECT_EQ(sent(), Lines(3, "input hdmi"));
}

TEST_F(SetCommands, RefusedOptionsAndDirectionsSendNothing) {
  struct Case {
    std::string name;
    std::string option;
    // Code 6 is an option that is not taken; code 5 is a command that cannot be used in this
    // direction, whatever its option.
    int code;
    std::string log;
  };
  // Several rows lie just past the end of a range: brightness stops at 31, led_brightness and the
  // bezel values at 100, and the ID at 255. "pippos" with "50" fails because y is missing.
  const std::vector<Case> cases = {
      {"power", "2", 6, "ERROR unknown command option - [power] 2"},
      {"sound", "0", 6, ""},
      {"whitebalance15", "16", 6, ""},
      {"whitebalance5", "7", 6, ""},
      {"pipinput", "0", 6, ""},
      {"pippos", "50", 6, ""},
      {"bezel", "10,101", 6, ""},
      {"bright", "32", 6, ""},
      {"led_brightness", "101", 6, ""},
      {"offtimer", "24", 6, ""},
      {"setid", "256", 6, ""},
      {"gamma", std::string(20000, '1'), 6, ""},
      {"model", "x", 5, "ERROR unsupport command - model"},
      {"status", "", 5, ""},
      {"command", "PO", 6, ""},
      {"command", std::string(254, 'A'), 6, ""},
      {"packedinput", std::string(300, '1'), 6, ""},
  };
  for (const Case& c : cases) {
    log_.clear();
    // Only the start of the option goes into the message, since one row carries 20000 characters.
    EXPECT_EQ(set(c.name, c.option), c.code) << c.name << " " << c.option.substr(0, 20);
    EXPECT_EQ(result(), "ERR") << c.name;
    EXPECT_EQ(published_.at(c.name), "ERR") << c.name;
    if (!c.log.empty()) {
      EXPECT_TRUE(logged(c.log)) << log_text();
    }
  }
  // Checked once after the loop, this covers all the rows, because nothing in between collects or
  // drops the sent lines.
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(get("targetid"), 5);
  EXPECT_EQ(get("remocon"), 5);
  EXPECT_TRUE(sent().empty());
}

TEST_F(SetCommands, ValuesWithinTheirRangesAreWrittenAndStored) {
  pavicom::CommandOptions options;
  // Without the check a value is written even if the display already has it. The second
  // whitebalance15 row needs this: "user" means 99, which the row before has just set.
  options.checkBeforeSet = 0;
  open_line(options);
  struct Case {
    std::string name;
    std::string option;
    std::string sent;
    std::string result;
  };
  // Keywords stand for different numbers by command: "user" is 99 for whitebalance15 but 6 for
  // whitebalance5. For standbycause the option text does not matter, and 0 is written.
  const std::vector<Case> cases = {
      {"allreset", "", "RSET   0", "0"},        {"sound", "pc", "MWAD   1", "1"},
      {"sound", "SUB", "MWAD   2", "2"},
      {"whitebalance15", "99", "CTMP  99", "99"}, {"whitebalance15", "user", "CTMP  99", "99"},
      {"whitebalance5", "user", "CTMP   6", "6"}, {"whitebalance5", "Thru", "CTMP   0", "0"},
      {"offtimer", "off", "OFTM   0", "0"},     {"powondelay", "60", "PWOD  60", "60"},
      {"bezel", "10 , 20", "BEZV  20", "10,20"}, {"standbycause", "anything", "STCA   0", "0"},
      {"led_brightness", "100", "VLMP 100", "100"},
      {"brightmode", "sRGB", "BMOD   3", "3"},  {"enlarge", "x5", "EMAG   4", "4"},
      {"pippos2", "5,6", "MPOS005006", "5,6"},  {"targetid", "clear", "IDLK   0", "0"},
  };
  for (const Case& c : cases) {
    forget_sent();
    EXPECT_EQ(set(c.name, c.option), 0) << c.name << " " << c.option << "\n" << log_text();
    // The lines are kept in a variable because a second call to sent() would come back empty. The
    // assertion below must come before back(), which is undefined on an empty vector.
    const Lines lines = sent();
    ASSERT_FALSE(lines.empty()) << c.name;
    // Only the last line is compared, as bezel sends one line per coordinate; its first value is
    // checked after the loop.
    EXPECT_EQ(lines.back(), c.sent) << c.name;
    EXPECT_EQ(result(), c.result) << c.name;
  }
  EXPECT_EQ(number("BEZH"), 10);
}

}  // namespace
