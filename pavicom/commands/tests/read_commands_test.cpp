// The read families through the get dispatcher: what a reply becomes, and the code and stored
// words when it is not what a command needs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_fixture.h"
#include "commands/result_codes.h"

namespace {

using pavicom_test::CommandsOverPty;

// Runs get commands against a simulated display and checks what each one leaves behind: the return
// code, the result text, the lines sent, the log and the published values. A test sets up the
// display or plants a fault first, then calls get and compares. Faults, log lines and published
// values outlive a single get, so the table loop clears the log and the faults between its rows,
// while the published values are kept and read at the end.
class ReadCommands : public CommandsOverPty {};

TEST_F(ReadCommands, RepliesBecomeValuesOrTheCodeOfWhatWentWrong) {
  struct Case {
    // The number after the query says how often the fault strikes: 1 hits one query, 0 keeps it in
    // force until the faults are cleared.
    std::string fault;  // on the command's query; empty: none
    std::string name;
    int code;
    // A command with several values reports each one: a bad resolution reply gives "ERR,ERR", but
    // pippos keeps the x it has read and gives "0,ERR".
    std::string result;
    // Only an error reply is asked again here, up to three times; unexpected, locked and
    // unselected replies end after one query. For pippos with a failing MVPS that makes 1 + 3 = 4.
    size_t queries;  // how often the display was asked
    std::string log;  // a line that must be in the log; empty: none
  };
  const std::vector<Case> cases = {
      {"", "volume", 0, "10", 1, "Trace Get volume: 10"},
      {"VOLM 1 reply 12 005", "volume", 0, "12", 1, "Trace Get volume: 12"},
      {"VOLM 0 error", "volume", 9, "ERR", 3, "ERROR Get Status: Retry Over!"},
      {"VOLM 1 reply abc", "volume", 1, "ERR", 1, "ERROR Received unexpected reply(abc)."},
      {"VOLM 1 locked", "volume", 10, "ERR", 1, ""},
      {"VOLM 1 unselected", "volume", 14, "ERR", 1, ""},
      {"VOLM 1 reply -4", "volume", 0, "-4", 1, "Trace Get volume: -4"},
      {"", "mute", 0, "0", 1, "Trace Get Mute: off"},
      {"", "suboff", 0, "0", 1, "Trace Get Sub Auto Off Mode: Manual"},
      {"", "resolution", 0, "1920,1080", 1, "Trace Get PC Resolution: (1920 x 1080)"},
      {"PXCK 1 reply 1920", "resolution", 1, "ERR,ERR", 1,
       "ERROR It may be one parameter only(1920)."},
      {"PXCK 1 reply 1920 x,1080", "resolution", 1, "ERR,ERR", 1, ""},
      {"", "temperature", 0, "31,35", 1, "Trace Get Temperature: internal 31 / external 35"},
      {"", "model", 0, "PV-5501", 1, "Trace Get Model name: PV-5501"},
      {"INF1 1 reply PV-5501   ", "model", 0, "PV-5501", 1, ""},
      {"", "version", 0, "R1.02", 1, "Trace Get Firmware Version: R1.02"},
      {"", "videores", 0, "1920x1080", 1, "Trace Get Video REsolution: 1920x1080"},
      {"", "pippos", 0, "0,0", 2, "Trace Get Pip Position: (0, 0)"},
      {"MVPS 0 error", "pippos", 9, "0,ERR", 4, "ERROR Pip position cannot be got!"},
      {"", "bezel", 0, "0,0", 2, "Trace Get Bezel: (0, 0)"},
      {"", "pippos2", 0, "0,0", 1, "Trace Get Pip Position2: (0, 0)"},
      {"", "usagetime", 0, "1234", 1, "Trace Get UsageTime: 1234h"},
      {"", "whitebalance15", 0, "0", 1, "Trace Get White Balance: 0"},
  };
  for (const Case& c : cases) {
    log_.clear();
    forget_sent();
    if (!c.fault.empty()) fault(c.fault);
    EXPECT_EQ(get(c.name), c.code) << c.name << " / " << c.fault << "\n" << log_text();
    EXPECT_EQ(result(), c.result) << c.name << " / " << c.fault;
    EXPECT_EQ(sent().size(), c.queries) << c.name << " / " << c.fault;
    if (!c.log.empty()) {
      EXPECT_TRUE(logged(c.log)) << c.name << "\n" << log_text();
    }
    // Without this, a lasting fault such as "VOLM 0 error" would also spoil the volume rows that
    // follow.
    server_.with_simulator([](sim::serial::DisplaySimulator& s) { s.clear_faults(); });
  }
  EXPECT_EQ(published_.at("tempext"), "35");
  EXPECT_EQ(published_.count("version"), 0u);  // the firmware version has no key
}

TEST_F(ReadCommands, SilenceIsNoReplyAndACancelStopsAtOnce) {
  // The changed count applies to the session already open, hence two queries below and not three.
  options_.retryCount = 2;
  fault("VLMP 0 silence");
  EXPECT_EQ(get("bright"), pavicom::kResultNoReply);
  EXPECT_EQ(result(), "ERR");
  EXPECT_EQ(sent().size(), 2u);

  int cancel = 1;
  // The silence fault is still in force, so without the flag this get would ask twice again.
  link_->set_cancel_flag(&cancel);
  EXPECT_EQ(get("bright"), pavicom::kResultCancelled);
  EXPECT_EQ(result(), "Cancel");
  // sent() hands over its lines and starts afresh, so the two earlier queries are not counted.
  EXPECT_EQ(sent().size(), 1u);
  EXPECT_EQ(published_.at("bright"), "Cancel");
}

TEST_F(ReadCommands, AnIdAddressedDisplayIsReadWithoutItsIdAndFramedQueriesCarryTheirData) {
  set_number("VLMP", 42);
  server_.with_simulator([](sim::serial::DisplaySimulator& s) {
    s.chain().displays[0].id = 3;
    s.chain().selected_id = 3;
  });
  EXPECT_EQ(get("bright"), 0);
  EXPECT_EQ(result(), "42");
  EXPECT_EQ(get("serial"), 0);
  EXPECT_EQ(result(), "550100001");

  open_framed(3);
  // The queries for brightness and serial number have not been collected yet and would break the
  // exact comparison below.
  forget_sent();
  set_model("panel:LPNL5500");
  EXPECT_EQ(get("command:MNRD0001"), 0);
  EXPECT_EQ(result(), "LPNL5500");
  // The raw text is split for the frame: the first four characters are the command, the rest
  // becomes the data field.
  EXPECT_EQ(sent(), (std::vector<std::string>{"+3,1,0,MNRD,0001,XX"}));
}

}  // namespace
