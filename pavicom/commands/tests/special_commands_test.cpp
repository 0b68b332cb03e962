// IDs on a line of several displays, the raw and string commands, the remote-control key, the
// clock and the packed input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_fixture.h"
#include "commands/display_ids.h"
#include "commands/result_codes.h"

namespace {

using pavicom_test::CommandsOverPty;
using Lines = std::vector<std::string>;

class IdCommands : public CommandsOverPty {
 protected:
  IdCommands() : CommandsOverPty(3) {}
};

TEST_F(IdCommands, AreSetCollectedAndLocked) {
  EXPECT_EQ(set("setid", "auto"), 0);
  EXPECT_EQ(sent(), Lines{"IDST  1+"});
  EXPECT_EQ(result(), "1,auto");
  EXPECT_EQ(options_.idLockMode, 1);  // the "+" form was for this command only
  EXPECT_EQ(get("checkid"), 0);
  EXPECT_EQ(result(), "1,2,3");
  EXPECT_EQ(get("getid"), 0);
  EXPECT_EQ(result(), "1,2,3");
  EXPECT_EQ(sent(), (Lines{"IDST001+", "IDST???+"}));

  EXPECT_EQ(set("targetid", "2"), 0);
  EXPECT_EQ(set("setid", "9"), 0);  // the locked display: read, then written
  EXPECT_EQ(sent(), (Lines{"IDLK   2", "IDST????", "IDST   9"}));
  EXPECT_EQ(set("setid", "9"), pavicom::kResultUnselected);  // 2 is gone from the line
  EXPECT_EQ(set("targetid", "9"), 0);
  EXPECT_EQ(set("setid", "9"), 0);
  EXPECT_TRUE(logged("Trace Already the ID is set.")) << log_text();
  EXPECT_EQ(get("setid"), 0);
  EXPECT_EQ(result(), "9");

  EXPECT_EQ(set("setid", "clear"), 0);
  EXPECT_EQ(result(), "0,auto");
  EXPECT_EQ(get("getid"), 0);
  EXPECT_EQ(result(), "0,0,0");
  forget_sent();

  // A framed handle addresses by frame: no lock, and no collection.
  open_framed(2);
  EXPECT_EQ(pavicom::LockId(*session_, 2), 1);
  EXPECT_EQ(get("checkid"), pavicom::kResultFailed);
  EXPECT_TRUE(logged("ERROR New protocol is not support Collect ID.")) << log_text();
  EXPECT_TRUE(sent().empty());
}

TEST_F(IdCommands, ACollectionIsTriedAgainOnlyAfterAnErrorLine) {
  fault("IDST 1 error");
  EXPECT_EQ(get("checkid"), 0);
  EXPECT_EQ(sent().size(), 2u);
  EXPECT_EQ(result(), "1,2,3");
  // Silence is not tried again.
  fault("IDST 1 silence");
  EXPECT_EQ(get("checkid"), pavicom::kResultNoReply);
  EXPECT_EQ(sent().size(), 1u);
  EXPECT_EQ(result(), "ERR");
  fault("IDST 1 reply ID:003\\r\\nxx 003\\r\\nID:005");
  EXPECT_EQ(get("checkid"), 0);
  EXPECT_EQ(result(), "3,5");
}

class RawCommands : public CommandsOverPty {};

TEST_F(RawCommands, SendTheCallersTextAndAppendWhatComesBack) {
  EXPECT_EQ(get("command:VLMP????"), 0);
  EXPECT_EQ(result(), "50");
  EXPECT_EQ(set("command", "VLMP  30"), 0);
  EXPECT_EQ(result(), "VLMP  30");
  EXPECT_EQ(set("command", "command VLMP  31"), 0);  // the name and one character are skipped
  EXPECT_EQ(result(), "VLMP  31");
  EXPECT_EQ(get("getstring:INF1????"), 0);
  EXPECT_EQ(result(), "PV-5501");
  EXPECT_EQ(get("mlcommand:DIAG????"), 0);
  EXPECT_EQ(result(), "MODEL PV-5501\tSERIAL 550100001\tFIRMWARE R1.02\tPOWER 1");
  EXPECT_EQ(set("mlcommand", "DIAG????"), 0);
  EXPECT_EQ(sent(),
            (Lines{"VLMP????", "VLMP  30", "VLMP  31", "INF1????", "DIAG????", "DIAG????"}));

  fault("VLMP 0 error");
  EXPECT_EQ(get("command:VLMP????"), pavicom::kResultErrorReply);
  EXPECT_EQ(result(), "ERR");
  EXPECT_EQ(get("getstring:VLMP????"), 0);  // a string query takes any line
  EXPECT_EQ(result(), "ERR");
}

TEST_F(RawCommands, AMultiLineReplyThatTheResultCannotHoldFails) {
  // Lines of 250 characters, joined by TABs, to 11998 characters: within what the link hands
  // out, one more than the result text takes.
  std::string reply;
  for (int k = 0; k < 47; ++k) {
    reply += std::string(250, static_cast<char>('a' + k % 26)) + "\\r\\n";
  }
  reply += std::string(201, 'z') + "\\r\\nOK";
  fault("DIAG 1 reply " + reply);
  EXPECT_EQ(get("mlcommand:DIAG????"), pavicom::kResultFailed);
  EXPECT_EQ(result(), "ERR");
  EXPECT_TRUE(logged("ERROR Multi-line reply longer than 11997 bytes; it is dropped."))
      << log_text();
}

TEST_F(RawCommands, TheRemoteKeyTravelsInAFrameOnly) {
  EXPECT_EQ(set("remocon", "MENU"), pavicom::kResultFailed);
  EXPECT_EQ(result(), "ERR");
  EXPECT_TRUE(sent().empty());
  open_framed(0);
  forget_sent();
  EXPECT_EQ(set("remocon", "VOL,UP"), 0);
  EXPECT_EQ(result(), "VOL,UP");
  EXPECT_EQ(get("power"), 0);  // answered after the display has taken the key
  EXPECT_EQ(sent(), (Lines{"+X,0,R,,VOL\\,UP,XX", "+X,1,0,POWR,?,XX"}));
  EXPECT_EQ(server_.with_simulator([](sim::serial::DisplaySimulator& s) {
    return s.chain().displays[0].last_remote_key;
  }), "VOL,UP");
}

class ClockAndPackedInput : public CommandsOverPty {};

TEST_F(ClockAndPackedInput, TheClockIsSetInTheFirstTwoSecondsOfAMinuteOnly) {
  now_.tm_year = 124;
  now_.tm_mon = 5;
  now_.tm_mday = 30;
  now_.tm_hour = 12;
  now_.tm_min = 0;
  now_.tm_sec = 1;
  EXPECT_EQ(set("time", ""), 0);
  now_.tm_sec = 2;
  EXPECT_EQ(set("time", ""), pavicom::kResultFailed);
  EXPECT_TRUE(logged("ERROR [SetTime] Too late...")) << log_text();
  pavicom::CommandOptions no_id;
  no_id.idLockMode = 0;
  open_line(no_id);
  now_.tm_sec = 0;
  EXPECT_EQ(set("time", ""), 0);
  EXPECT_EQ(sent(), (Lines{"DATE2406301200", "DATE2406301200+"}));
}

TEST_F(ClockAndPackedInput, APackedInputIsStoredByPositionAsFarAsTheTextGoes) {
  struct Case {
    std::string text;
    std::map<std::string, std::string> stored;
  };
  const std::vector<Case> cases = {
      {"1230123456", {{"input", "1"}, {"multi", "2"}, {"subinput", "3"}, {"mainpos", "123"}}},
      {"3112020040", {{"input", "3"}, {"multi", "1"}, {"subinput", "1"}, {"pipsize", "2"},
                      {"pipxpos", "020"}, {"pipypos", "040"}}},
      {"5000000000", {{"input", "5"}, {"multi", "0"}}},
      {"1x3", {{"input", "1"}, {"multi", "x"}}},
      {"13301", {{"input", "1"}, {"multi", "3"}, {"subinput", "3"}}},  // positions too short
      {"", {}},
  };
  for (const Case& c : cases) {
    fault("INPE 1 reply OK");  // the simulated display checks the ranges; this test does not
    published_.clear();
    EXPECT_EQ(set("packedinput", c.text), 0) << c.text;
    EXPECT_EQ(published_, c.stored) << c.text;
  }
  EXPECT_EQ(set("packedinput", "3112020040"), 0);  // the display itself
  EXPECT_EQ(number("MVPS"), 40);
  fault("INPE 1 locked");
  published_.clear();
  EXPECT_EQ(set("packedinput", "3112020040"), pavicom::kResultLocked);
  EXPECT_TRUE(published_.empty());
}

}  // namespace
