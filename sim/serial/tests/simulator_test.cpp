/*
 * Feeds commands to a DisplaySimulator in memory and compares the bytes it returns, without a
 * terminal or real waiting. Most tests are dialogues, in which each step sees the state left by
 * the steps before it, so their order is part of the test. Others look at the chunks themselves,
 * because faults change how bytes are grouped and which pauses come before them. Expected effects
 * are also checked on the chain, where settings can be read or planted without going through a
 * protocol.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/serial/faults.h"
#include "sim/serial/simulator.h"

namespace {

using namespace std::chrono_literals;
using sim::serial::Chunk;
using sim::serial::DisplaySimulator;
using sim::serial::Fault;
using sim::serial::make_chain;

// Everything the display sends for `command` (CR LF added), pauses ignored.
std::string ask(DisplaySimulator& display, const std::string& command) {
  std::string bytes;
  for (const Chunk& chunk : display.receive(command + "\r\n")) bytes += chunk.bytes;
  return bytes;
}

// A spec that does not parse is recorded as a failure, and a default Fault is returned so that the
// test goes on instead of reading an empty optional.
Fault fault(const std::string& spec) {
  std::string error;
  const auto parsed = sim::serial::parse_fault(spec, &error);
  EXPECT_TRUE(parsed) << spec << ": " << error;
  return parsed.value_or(Fault{});
}

// The reply includes its line ends; an empty one means that the display must stay silent.
struct Exchange {
  std::string command;
  std::string reply;
};

// A wrong reply does not stop the dialogue, so one early mismatch may bring later ones with it.
void expect_dialogue(DisplaySimulator& display, const std::vector<Exchange>& dialogue) {
  for (const Exchange& step : dialogue) {
    EXPECT_EQ(ask(display, step.command), step.reply) << step.command;
  }
}

TEST(DisplaySimulator, LineProtocolKeepsEachSettingAndEnforcesItsRange) {
  DisplaySimulator display(make_chain(1));
  // After each refusal a query can show the old value: POWR stays 0 after "POWR   2". The same 0
  // returns in the last step as POWER 0. "VLMP0030" and "VLMP 30+" both carry the number 30, while
  // the parameter "  x2" has none, so GAMM is refused.
  expect_dialogue(display, {
      {"POWR????", "1\r\n"},
      {"POWR   0", "OK\r\n"},
      {"POWR????", "0\r\n"},
      {"POWR   2", "ERR\r\n"},       // out of range: refused, value kept
      {"POWR????", "0\r\n"},
      {"VLMP0030", "OK\r\n"},        // the zero-padded form
      {"VLMP 30+", "OK\r\n"},        // the no-ID form
      {"VLMP????", "30\r\n"},
      {"CTMP  99", "OK\r\n"},        // a value outside the range that the display also takes
      {"CTMP  16", "ERR\r\n"},
      {"GAMM  x2", "ERR\r\n"},       // not a number
      {"INF1????", "PV-5501\r\n"},
      {"SRNO????", "550100001\r\n"},
      {"INF1   1", "ERR\r\n"},       // read only
      {"ZZZZ????", "ERR\r\n"},       // unknown command
      {"PO", "ERR\r\n"},
      {"power", "ERR\r\n"},          // the text commands belong to another model line
      {"DIAG????", "MODEL PV-5501\r\nSERIAL 550100001\r\nFIRMWARE R1.02\r\nPOWER 0\r\nOK\r\n"},
  });
}

TEST(DisplaySimulator, EverySettingKeepsItsValueWithinItsRange) {
  // min comes last with a default of 0, so only rows whose range starts higher need to give it,
  // such as MWIP with 1 to 100.
  struct Setting {
    std::string code;
    int initial;
    int max;
    int min = 0;
  };
  const std::vector<Setting> settings = {
      {"MWIN", 0, 3},  {"MWSZ", 0, 2},   {"MPSZ", 16, 64},  {"MHPS", 0, 100}, {"MVPS", 0, 100},
      {"MWBL", 0, 15}, {"MWIP", 2, 100, 1}, {"MWAD", 1, 2, 1}, {"MWPP", 0, 1}, {"MW2P", 0, 2},
      {"MOFF", 0, 1},  {"BMOD", 0, 3},   {"OFTM", 0, 23},   {"BEZH", 0, 100}, {"BEZV", 0, 100},
      {"EMAG", 0, 4},  {"EPOS", 0, 31},  {"PWOD", 0, 60},   {"OROT", 0, 1},   {"VOLM", 10, 100},
  };
  char text[32];
  for (const Setting& s : settings) {
    // A new display for each row keeps the initial value free of what other rows have set.
    DisplaySimulator display(make_chain(1));
    EXPECT_EQ(ask(display, s.code + "????"), std::to_string(s.initial) + "\r\n") << s.code;
    // The width of 4 makes the right-aligned field of the line protocol: a maximum of 100 for VOLM
    // is sent as "VOLM 100", and the next step sends "VOLM 101".
    std::snprintf(text, sizeof text, "%s%4d", s.code.c_str(), s.max);
    EXPECT_EQ(ask(display, text), "OK\r\n") << text;
    std::snprintf(text, sizeof text, "%s%4d", s.code.c_str(), s.max + 1);
    EXPECT_EQ(ask(display, text), "ERR\r\n") << text;
    // For a minimum of 0 this sends "  -1", which the line parser does read as a number, so the
    // refusal has to come from the range.
    std::snprintf(text, sizeof text, "%s%4d", s.code.c_str(), s.min - 1);
    EXPECT_EQ(ask(display, text), "ERR\r\n") << text;
    // Still the maximum: neither refused set has replaced or clamped the value.
    EXPECT_EQ(ask(display, s.code + "????"), std::to_string(s.max) + "\r\n") << s.code;
  }
}

TEST(DisplaySimulator, StatusValuesPositionsPackedInputClockAndReset) {
  DisplaySimulator display(make_chain(1));
  // Planted directly in the chain; 0x2a must come back as the four hexadecimal digits 002A.
  display.chain().displays[0].numbers["HWCK"] = 0x2a;
  // Packed commands are checked through the single settings they fill. MPOS050100 splits into 050
  // and 100, so MHPS reads 50. INPE3112020040 splits into 3, 1, 1, 2, 020 and 040, which shows as
  // MWSZ 2 and MVPS 40. The refused INPE and MPOS forms stand between accepted ones. The plus of
  // "DATE2406011200+" is removed by the parser before the date is looked at.
  expect_dialogue(display, {
      {"ERRT????", "31,35\r\n"},
      {"PXCK????", "1920,1080\r\n"},
      {"RESO????", "1920x1080\r\n"},
      {"UTIM   5", "ERR\r\n"},           // read only
      {"STCA????", "3\r\n"},
      {"STCA   0", "OK\r\n"},            // clears the cause ...
      {"STCA   1", "ERR\r\n"},           // ... and takes nothing else
      {"OFTM   4", "OK\r\n"},
      {"OFTR????", "4\r\n"},
      {"MPOS050100", "OK\r\n"},
      {"MPOS????", "50,100\r\n"},
      {"MHPS????", "50\r\n"},
      {"MPOS050101", "ERR\r\n"},
      {"MPOS05010", "ERR\r\n"},
      {"INPE3112020040", "OK\r\n"},      // input 3, PiP of input 1, large, at (20, 40)
      {"MWIN????", "1\r\n"},
      {"MWSZ????", "2\r\n"},
      {"MVPS????", "40\r\n"},
      {"INPE1230123456", "ERR\r\n"},     // main position 123 is out of range
      {"INPE5000000000", "OK\r\n"},      // mode 0: the rest is not looked at
      {"INPS????", "5\r\n"},
      {"MWIN????", "0\r\n"},
      {"INPE12", "ERR\r\n"},
      {"DATE2406301259", "OK\r\n"},
      {"DATE????", "2406301259\r\n"},
      {"DATE2413011200", "ERR\r\n"},     // month 13
      {"DATE2406011200+", "OK\r\n"},     // the no-ID form
      {"HWCK0000", "002A\r\n"},
      {"VLMP  80", "OK\r\n"},
      {"POWR   0", "OK\r\n"},
      {"RSET   0", "OK\r\n"},
      {"VLMP????", "50\r\n"},            // reset ...
      {"POWR????", "0\r\n"},             // ... but the power stays as it is
  });
  // INPE3112020040 had set this position to 20, and no later command was accepted that changes it,
  // so 0 shows that the reset reaches values set through a packed command too.
  EXPECT_EQ(display.chain().displays[0].numbers.at("MHPS"), 0);  // reset
}

TEST(DisplaySimulator, EachModelLineAnswersItsOwnCommands) {
  struct Line {
    std::string model;
    std::vector<Exchange> dialogue;
  };
  // Replies such as those to INF1 and "power" tell the model lines apart. For "IAVD12  " the line
  // parser finds no number, since blanks follow the digits, but the parameter keeps all four
  // characters. In "product model" the word "model" is the parameter, so the request is not marked
  // as a query although it asks for a value.
  const std::vector<Line> lines = {
      {"standard", {{"INF1????", "PV-5501\r\n"}, {"MNRD0001", "ERR\r\n"}, {"ICHK????", "ERR\r\n"},
                    {"IAVD????", "ERR\r\n"}, {"power", "ERR\r\n"}}},
      {"projector", {{"INF1????", "PJ-WX4000\r\n"}, {"ICHK????", "11\r\n"},
                     {"IVED  22", "OK\r\n"}, {"ICHK????", "22\r\n"}, {"IVED  31", "ERR\r\n"},
                     {"IRGB  31", "OK\r\n"}, {"ICHK????", "31\r\n"}}},
      {"panel:LPNL4200", {{"INF1????", "ERR\r\n"}, {"MNRD0001", "LPNL4200\r\n"},
                          {"MNRD1   ", "ERR\r\n"}, {"IAVD0005", "OK\r\n"},
                          {"IAVD????", "5\r\n"}, {"IAVD12  ", "OK\r\n"}, {"IAVD????", "12\r\n"},
                          {"ITVD0000", "OK\r\n"}, {"IAVD????", "0\r\n"}, {"POWR????", "1\r\n"}}},
      {"code", {{"INF1????", "ERR\r\n"}, {"MNRD0001", "ERR\r\n"}, {"MNRD1   ", "TV55M800\r\n"}}},
      {"stdinput", {{"INF1????", "SI-3200\r\n"}, {"IAVD0101", "ERR\r\n"}, {"IAVD????", "1\r\n"}}},
      {"ascii", {{"INF1????", "ERR\r\n"}, {"POWR????", "ERR\r\n"},
                 {"power", ">power on\r\n"}, {"power off", ">ok\r\n"}, {"power", ">power off\r\n"},
                 {"power up", ">error\r\n"}, {"input", ">input dvi\r\n"},
                 {"input hdmi2", ">ok\r\n"}, {"input", ">input hdmi2\r\n"},
                 {"input hdmi9", ">error\r\n"}, {"product model", ">product model VK-7500\r\n"},
                 {"status", ">status ok\r\n"}}},
  };
  for (const Line& line : lines) {
    sim::serial::Chain chain = make_chain(1);
    // The model is set while the test still owns the chain, which then moves into the simulator.
    sim::serial::set_model(chain, *sim::serial::parse_model(line.model));
    DisplaySimulator display(std::move(chain));
    for (const Exchange& step : line.dialogue) {
      // Written out instead of calling expect_dialogue, so that a failure names the model line as
      // well as the command.
      EXPECT_EQ(ask(display, step.command), step.reply) << line.model << ": " << step.command;
    }
  }
  EXPECT_FALSE(sim::serial::parse_model("robot"));
  // The prefix alone is refused: a panel needs its model name after the colon.
  EXPECT_FALSE(sim::serial::parse_model("panel:"));
}

TEST(DisplaySimulator, CommandsEndAtCrOrLfAndMayComeInPieces) {
  DisplaySimulator display(make_chain(1));
  EXPECT_TRUE(display.receive("PO").empty());
  EXPECT_TRUE(display.receive("WR??").empty());
  // The CR alone ends the command and brings the answer at once, without waiting for an LF.
  const auto chunks = display.receive("??\r");
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(chunks[0].bytes, "1\r\n");
  // The LF after that CR, empty lines and an LF alone as the end of a command.
  EXPECT_TRUE(display.receive("\n\r\n\n").empty());
  EXPECT_EQ(ask(display, "MUTE????").substr(0, 3), "0\r\n");
  std::string both;
  // Two commands in one call are both answered, in the order in which they came.
  for (const Chunk& c : display.receive("POWR????\nMUTE????\n")) both += c.bytes;
  EXPECT_EQ(both, "1\r\n0\r\n");
  // Empty lines leave no entry, and the command sent in three pieces is recorded as one.
  EXPECT_EQ(display.commands(),
            (std::vector<std::string>{"POWR????", "MUTE????", "POWR????", "MUTE????"}));
}

TEST(DisplaySimulator, IdsAreAssignedCollectedAndLockedOnTheChain) {
  DisplaySimulator display(make_chain(3));
  // "IDST001+" numbers the chain upwards from 1, whereas "IDST  0+" gives every display 0. A
  // selection is held as an ID, not as a display: when display 2 takes ID 7, the selected 2 has no
  // holder and the chain answers UNSELECTED until IDLK 0 lifts the selection.
  expect_dialogue(display, {
      {"IDST001+", "OK 001\r\nOK 002\r\nOK 003\r\n"},
      {"IDST???+", "001\r\n002\r\n003\r\n"},
      {"IDLK   2", "OK\r\n"},
      {"VLMP  30", "OK\r\n"},
      {"VLMP????", "30 002\r\n"},   // addressed by ID: the ID follows the value
      {"IDLK   9", "ERR\r\n"},      // no display holds 9; 2 stays selected
      {"IDST????", "2 002\r\n"},
      {"IDST   7", "OK\r\n"},       // the selected display takes ID 7 ...
      {"POWR????", "UNSELECTED\r\n"},  // ... so no display holds the selected ID any more
      {"IDLK   0", "OK\r\n"},
      {"VLMP????", "50\r\n"},       // nothing selected: the first display answers
      {"IDST  0+", "OK 000\r\nOK 000\r\nOK 000\r\n"},
  });
  // Index 1 is the display that held ID 2 when VLMP 30 was sent; its later change of ID does not
  // move the value, and its neighbour keeps the initial 50.
  EXPECT_EQ(display.chain().displays[1].numbers.at("VLMP"), 30);
  EXPECT_EQ(display.chain().displays[2].numbers.at("VLMP"), 50);
}

TEST(DisplaySimulator, FramedProtocolAddressesByIdAndEscapesData) {
  DisplaySimulator display(make_chain(2, {1, 2}));
  // A text with a comma and a backslash, both of which have a meaning in a frame and must be
  // escaped in the reply.
  display.chain().displays[1].texts["INF1"] = "a,b\\c";
  // The first field addresses the frame: a number picks the display with that ID, 0 reaches both,
  // and X is answered by the first one alone. The second field asks for a reply, so
  // "+1,0,0,POWR,0,XX" stays silent, and POWER 0 in the DIAG report proves that it was carried
  // out. Reports of several lines come as NEXT frames, closed by an OK frame with END. The comma
  // inside the position "20,30" is escaped like any other.
  expect_dialogue(display, {
      {"+X,1,0,POWR,?,XX", "+1,OK,POWR,1,XX\r\n"},
      {"+2,1,0,VLMP,30,XX", "+2,OK,VLMP,30,XX\r\n"},
      {"+2,1,0,VLMP,?,XX", "+2,OK,VLMP,30,XX\r\n"},
      {"+1,1,0,VLMP,?,XX", "+1,OK,VLMP,50,XX\r\n"},
      {"+2,1,0,INF1,?,XX", "+2,OK,INF1,a\\,b\\\\c,XX\r\n"},
      {"+0,1,0,MUTE,1,XX", "+1,OK,MUTE,1,XX\r\n+2,OK,MUTE,1,XX\r\n"},
      {"+1,1,0,VLMP,999,XX", "+1,ERR,VLMP,range,XX\r\n"},
      {"+1,1,0,NOPE,?,XX", "+1,ERR,NOPE,unknown,XX\r\n"},
      {"+9,1,0,POWR,?,XX", ""},                       // no display holds 9
      {"+1,0,0,POWR,0,XX", ""},                       // no reply wanted, but carried out
      {"+1,1,0,POWR,?", "+1,ERR,,err,XX\r\n"},        // malformed: no closing XX
      {"+1,1,0,DIAG,?,XX",
       "+1,NEXT,DIAG,MODEL PV-5501,XX\r\n+1,NEXT,DIAG,SERIAL 550100001,XX\r\n"
       "+1,NEXT,DIAG,FIRMWARE R1.02,XX\r\n+1,NEXT,DIAG,POWER 0,XX\r\n+1,OK,DIAG,END,XX\r\n"},
      {"+1,1,0,MPOS,020030,XX", "+1,OK,MPOS,020030,XX\r\n"},
      {"+1,1,0,MPOS,?,XX", "+1,OK,MPOS,20\\,30,XX\r\n"},
      {"+1,1,0,HWCK,0000,XX", "+1,OK,HWCK,0000,XX\r\n"},
      {"+X,0,R,,MENU\\,UP,XX", ""},                  // a remote-control key is not answered
  });
  // Stored with the escape removed, although the key brought no reply.
  EXPECT_EQ(display.chain().displays[0].last_remote_key, "MENU,UP");
  // Display 2 also took the MUTE that was addressed to 0.
  EXPECT_EQ(display.chain().displays[1].numbers.at("MUTE"), 1);
}

TEST(DisplaySimulator, FaultsChangeTheAnswerOrHowItsBytesTravel) {
  struct Case {
    std::string spec;
    std::vector<Chunk> chunks;  // for "POWR????", whose answer is "1\r\n"
  };
  // Positions count from 0 in the answer "1\r\n". "high 1" inserts 0xB0, the default byte, after
  // the "1", while position 9 lies past the end, so byte 200 (0xC8) is appended. In the same way
  // "drop 99" removes the last byte. "wait 2 40" sends the first WAIT at once and puts 40 ms
  // before each later part. The garbage literal is written in two pieces because "\xff1" would be
  // read as one hexadecimal escape.
  const std::vector<Case> cases = {
      {"POWR 1 wait 2 40", {{0ms, "WAIT\r\n"}, {40ms, "WAIT\r\n"}, {40ms, "1\r\n"}}},
      {"* 1 busy", {{0ms, ">error:busy\r\n"}}},
      {"* 1 locked", {{0ms, "LOCKED\r\n"}}},
      {"* 1 unselected", {{0ms, "UNSELECTED\r\n"}}},
      {"* 1 error", {{0ms, "ERR\r\n"}}},
      {"* 1 errortext", {{0ms, ">error\r\n"}}},
      {"* 1 timeout", {{0ms, "TIMEOUT\r\n"}}},
      {"* 1 reply ok", {{0ms, "ok\r\n"}}},
      {"* 1 silence", {}},
      {"* 1 garbage \\x01z\\xff", {{0ms, std::string("\x01z\xff" "1\r\n")}}},
      {"* 1 high 1", {{0ms, "1\xB0\r\n"}}},
      {"* 1 high 9 200", {{0ms, "1\r\n\xC8"}}},
      {"* 1 nolf", {{0ms, "1\r"}}},
      {"* 1 split 1 300", {{0ms, "1"}, {300ms, "\r\n"}}},
      {"* 1 drop 0", {{0ms, "\r\n"}}},
      {"* 1 drop 99", {{0ms, "1\r"}}},
      {"* 1 trailing A|B", {{0ms, "1\r\nA\r\nB\r\n"}}},
  };
  for (const Case& c : cases) {
    DisplaySimulator display(make_chain(1));
    display.add_fault(fault(c.spec));
    const std::vector<Chunk> chunks = display.receive("POWR????\r\n");
    // An assertion, since the loop below indexes both lists with the same k.
    ASSERT_EQ(chunks.size(), c.chunks.size()) << c.spec;
    for (size_t k = 0; k < chunks.size(); ++k) {
      EXPECT_EQ(chunks[k].bytes, c.chunks[k].bytes) << c.spec << " part " << k;
      EXPECT_EQ(chunks[k].pause_before, c.chunks[k].pause_before) << c.spec << " part " << k;
    }
    EXPECT_EQ(ask(display, "POWR????"), "1\r\n") << c.spec << ": the fault acts once";
  }
}

TEST(DisplaySimulator, FaultsCountTheirCommandsAndRefusedCommandsAreNotCarriedOut) {
  DisplaySimulator display(make_chain(1));
  // A count goes down on matching commands alone: the POWR query uses none of the two, both VLMP
  // sets use one each, and the VLMP query after them is answered normally.
  display.add_fault(fault("VLMP 2 busy"));
  display.add_fault(fault("MUTE 0 reply ?"));
  expect_dialogue(display, {
      {"POWR????", "1\r\n"},       // another command: untouched
      {"VLMP  30", ">error:busy\r\n"},
      {"VLMP  30", ">error:busy\r\n"},
      {"VLMP????", "50\r\n"},      // the busy sets were not carried out
      {"MUTE????", "?\r\n"},
      {"MUTE????", "?\r\n"},       // times 0: every one
  });
  // A fault with times 0 never runs out by itself, so it has to be cleared before the real value,
  // 0, can be seen.
  display.clear_faults();
  EXPECT_EQ(ask(display, "MUTE????"), "0\r\n");
}

TEST(DisplaySimulator, StatusFaultsOnTheFramedProtocolAreFrames) {
  DisplaySimulator display(make_chain(1, {4}));
  // Both faults act on the same command, in the order added: the wait comes first and does not
  // replace the answer, which the second fault turns into LOCKED.
  display.add_fault(fault("* 1 wait"));
  display.add_fault(fault("* 1 locked"));
  EXPECT_EQ(ask(display, "+4,1,0,POWR,1,XX"),
            "+4,WAIT,POWR,wait,XX\r\n+4,LOCKED,POWR,locked,XX\r\n");
}

TEST(DisplaySimulator, RandomFaultsFollowTheirSeed) {
  // Every call builds its own display, so two runs can agree only through the seed and the rate,
  // not through shared state.
  auto replies = [](uint64_t seed, int per_mille) {
    DisplaySimulator display(make_chain(1));
    sim::serial::RandomFaults faults;
    faults.seed = seed;
    faults.per_mille = per_mille;
    display.set_random_faults(faults);
    std::vector<std::string> all;
    for (int k = 0; k < 40; ++k) all.push_back(ask(display, "POWR????"));
    return all;
  };
  EXPECT_EQ(replies(7, 300), replies(7, 300));
  EXPECT_NE(replies(7, 300), replies(8, 300));
  for (const std::string& reply : replies(7, 0)) EXPECT_EQ(reply, "1\r\n");
  // At 1000 per mille each of the 40 commands is hit, and no fault drawn may leave the answer
  // unchanged.
  for (const std::string& reply : replies(7, 1000)) EXPECT_NE(reply, "1\r\n");
}

TEST(DisplaySimulator, StateListenerHearsOfEveryChange) {
  DisplaySimulator display(make_chain(1));
  int changes = 0;
  // Starts at -1, a value the test never sets, so a listener that is not called cannot pass for
  // power 0.
  int last_power = -1;
  display.set_state_listener([&](const sim::serial::Chain& chain) {
    ++changes;
    last_power = chain.displays[0].numbers.at("POWR");
  });
  ask(display, "POWR????");
  ask(display, "POWR   1");  // already 1: no change
  ask(display, "POWR   0");
  // Three commands, one call: neither the query nor the set to the value already held counts as a
  // change.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(last_power, 0);
}

TEST(FaultScript, ReadsAScriptAndNamesTheLineOfAnError) {
  std::vector<Fault> faults;
  std::string error;
  // Comments and blank lines give no fault, so three remain of the script. "*" is stored as an
  // empty command name. In the reply text the blanks around it are dropped and the escapes
  // decoded, which makes "OK\r\nextra" of it.
  ASSERT_TRUE(sim::serial::parse_fault_script(
      "# busy twice, then a split reply\nPOWR 2 busy\n\n* 0 split 3 250   # every command\n"
      "VLMP 1 reply  OK\\r\\nextra \n",
      &faults, &error))
      << error;
  ASSERT_EQ(faults.size(), 3u);
  EXPECT_EQ(faults[0].command, "POWR");
  EXPECT_EQ(faults[0].times, 2);
  EXPECT_EQ(faults[0].kind, sim::serial::FaultKind::kBusy);
  EXPECT_EQ(faults[1].command, "");
  EXPECT_EQ(faults[1].times, 0);
  EXPECT_EQ(faults[1].position, 3u);
  EXPECT_EQ(faults[1].pause, 250ms);
  EXPECT_EQ(faults[2].text, "OK\r\nextra");

  // Each entry breaks one rule: a missing count, an unknown kind, a missing text or pause, a byte
  // value of 65 where 200 and 255 are accepted, a wait of 0, a surplus word, and a negative count.
  const std::vector<std::string> bad = {
      "POWR busy",          "POWR 1 fly",       "POWR 1 reply",   "* 1 split 3",
      "* 1 high 2 65",      "* 1 wait 0",       "* 1 busy now",   "* -1 busy",
  };
  for (const std::string& line : bad) {
    faults.clear();
    error.clear();
    EXPECT_FALSE(sim::serial::parse_fault_script("POWR 1 busy\n" + line + "\n", &faults, &error))
        << line;
    // rfind from position 0 can match at the very start only, so this tests for a prefix.
    EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
  }
}

TEST(DisplaySimulator, TrafficIsRecordedAndWrittenWithBytesEscaped) {
  DisplaySimulator display(make_chain(1));
  display.add_fault(fault("* 1 high 1 255"));
  ask(display, "POWR????");
  // What is recorded is the reply as sent, with byte 255 inserted after the "1", not the answer
  // before the fault. Bytes that are not printable appear as escapes, so each entry stays on one
  // line.
  EXPECT_EQ(sim::serial::format_traffic(display.traffic()), "< POWR????\n> 1\\xFF\\r\\n\n");
}

}  // namespace
