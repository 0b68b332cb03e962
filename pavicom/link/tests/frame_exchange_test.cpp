// The framed-protocol exchanges against the simulated display over a pseudo-terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link_fixture.h"

namespace {

using pavicom_test::LinkOverPty;
using namespace std::chrono_literals;

class FrameExchange : public LinkOverPty {
 protected:
  FrameExchange() : LinkOverPty(2, {1, 2}) {}
  sim::serial::Display display(size_t position) {
    return server_.with_simulator(
        [position](sim::serial::DisplaySimulator& s) { return s.chain().displays[position]; });
  }
};

TEST_F(FrameExchange, SendAndQueryAddressTheDisplayById) {
  auto link = frame_link(2);
  const pavicom::ExchangeOutcome sent = link->NpSend("VLMP", "30", 0, 0);
  EXPECT_TRUE(sent.ok) << log_text();
  EXPECT_FALSE(sent.locked);
  EXPECT_EQ(display(1).numbers.at("VLMP"), 30);
  EXPECT_EQ(display(0).numbers.at("VLMP"), 50);
  const pavicom::ExchangeOutcome read = link->NpQuery("VLMP", "?", 0);
  EXPECT_TRUE(read.ok);
  EXPECT_EQ(read.text, "30");
  EXPECT_EQ(received(), (std::vector<std::string>{"+2,1,0,VLMP,30,XX", "+2,1,0,VLMP,?,XX"}));
  EXPECT_TRUE(logged("Trace [Send] +2,1,0,VLMP,30,XX"));
  EXPECT_TRUE(logged("Trace [Recv] +2,OK,VLMP,30,XX"));

  // No-ID mode goes to every display; the first reply ends the exchange, the other is drained.
  EXPECT_TRUE(link->NpSend("MUTE", "1", 1, 0).ok);
  EXPECT_EQ(display(0).numbers.at("MUTE"), 1);
  EXPECT_EQ(display(1).numbers.at("MUTE"), 1);
  EXPECT_TRUE(logged("Trace [Recv:Skip] +2,OK,MUTE,1,XX")) << log_text();
}

TEST_F(FrameExchange, EscapesTravelBothWays) {
  auto link = frame_link(1);
  // A key code is written and not answered; the display takes the data unescaped.
  EXPECT_TRUE(link->NpSend("", "MENU,UP\\1", 0, 1).ok);
  server_.with_simulator([](sim::serial::DisplaySimulator& s) {
    s.chain().displays[0].texts["INF1"] = "a,b\\c";
  });
  const pavicom::ExchangeOutcome read = link->NpQuery("INF1", "?", 0);
  EXPECT_TRUE(read.ok) << log_text();
  EXPECT_EQ(read.text, "a,b\\c");
  // The query's answer came after the key code was taken.
  EXPECT_EQ(received(), (std::vector<std::string>{"+1,0,R,,MENU\\,UP\\\\1,XX", "+1,1,0,INF1,?,XX"}));
  EXPECT_EQ(display(0).last_remote_key, "MENU,UP\\1");
}

TEST_F(FrameExchange, MultiLineRepliesAreJoinedAndNextIsAnErrorOtherwise) {
  auto link = frame_link(1);
  pavicom::ExchangeOutcome outcome = link->NpQuery("DIAG", "?", 1);
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.text, "MODEL PV-5501\tSERIAL 550100001\tFIRMWARE R1.02\tPOWER 1");
  outcome = link->NpQuery("DIAG", "?", 0);
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.status, pavicom::kReplyNone);
  EXPECT_TRUE(outcome.gotReply);
  EXPECT_EQ(outcome.text, "MODEL PV-5501");
  EXPECT_TRUE(logged("ERROR Received error message - +1,NEXT,DIAG,MODEL PV-5501,XX"));
}

TEST_F(FrameExchange, ErrorFramesSetTheStatus) {
  struct Case {
    std::string fault;
    int status;
    int locked;
    int got_reply;
  };
  const std::vector<Case> cases = {
      {"error", pavicom::kReplyError, 0, 1},
      {"locked", pavicom::kReplyLocked, 1, 1},
      {"unselected", pavicom::kReplyUnselected, 1, 1},
      {"timeout", pavicom::kReplyNone, 0, 1},
      {"reply +1,OK,VOLM,1,XX", pavicom::kReplyNone, 0, 1},  // another command's reply
      {"reply +1,OK,POWR,,XX", pavicom::kReplyNone, 0, 1},   // no data
      {"reply +1,OK,POWR,1", pavicom::kReplyNone, 0, 1},     // cut short: no closing field
      {"reply +1,OK,POWR,1\\\\,XX", pavicom::kReplyNone, 0, 1},  // its comma escaped
      {"reply +1,OK,POWR," + std::string(300, '1') + ",XX", pavicom::kReplyNone, 0, 1},
      {"silence", pavicom::kReplyNone, 0, 0},
  };
  for (const Case& c : cases) {
    auto link = frame_link(1);
    for (const bool query : {false, true}) {
      fault("POWR 1 " + c.fault);
      const pavicom::ExchangeOutcome outcome =
          query ? link->NpQuery("POWR", "?", 0) : link->NpSend("POWR", "0", 0, 0);
      EXPECT_FALSE(outcome.ok) << c.fault;
      EXPECT_EQ(outcome.status, c.status) << c.fault;
      EXPECT_EQ(outcome.locked, c.locked == 1) << c.fault;
      EXPECT_EQ(outcome.gotReply, c.got_reply == 1) << c.fault;
    }
  }
}

TEST_F(FrameExchange, WaitRestartsTheWaitWithTheWaitTimeoutAlone) {
  // Reply time-out 3 s (about 250 ms here). With WaitTimeout 5 s (about 400 ms) the answer
  // 200 ms after the WAIT is taken; with WaitTimeout 1 s (about 80 ms) it comes too late,
  // though the reply time-out alone would cover it. The late answer comes last, after the test.
  wait_timeout_ = 5;
  {
    auto patient = frame_link(1);
    fault("POWR 1 wait 1 200");
    EXPECT_TRUE(patient->NpQuery("POWR", "?", 0).ok) << log_text();
  }

  log_.clear();
  wait_timeout_ = 1;
  auto link = frame_link(1);
  fault("POWR 1 wait 1 200");
  const pavicom::ExchangeOutcome outcome = link->NpSend("POWR", "0", 0, 0);
  EXPECT_FALSE(outcome.ok);
  EXPECT_FALSE(outcome.gotReply);  // a WAIT followed by silence is no reply
  EXPECT_TRUE(logged("ERROR Timeout...")) << log_text();
}

TEST_F(FrameExchange, AFrameTooLongIsNotSent) {
  auto link = frame_link(1);
  EXPECT_FALSE(link->NpSend("TEXT", std::string(240, 'x'), 0, 0).ok);
  EXPECT_TRUE(logged("ERROR Failed to send command."));
  EXPECT_TRUE(received().empty());
}

}  // namespace
