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
  int locked = -1;
  EXPECT_EQ(link->NpSend("VLMP", "30", 0, locked, 0), 1) << log_text();
  EXPECT_EQ(locked, 0);
  EXPECT_EQ(display(1).numbers.at("VLMP"), 30);
  EXPECT_EQ(display(0).numbers.at("VLMP"), 50);
  std::string text;
  EXPECT_EQ(link->NpQuery("VLMP", "?", text, locked, 0), 1);
  EXPECT_EQ(text, "30");
  EXPECT_EQ(received(), (std::vector<std::string>{"+2,1,0,VLMP,30,XX", "+2,1,0,VLMP,?,XX"}));
  EXPECT_TRUE(logged("Trace [Send] +2,1,0,VLMP,30,XX"));
  EXPECT_TRUE(logged("Trace [Recv] +2,OK,VLMP,30,XX"));

  // No-ID mode goes to every display; the first reply ends the exchange, the other is drained.
  EXPECT_EQ(link->NpSend("MUTE", "1", 1, locked, 0), 1);
  EXPECT_EQ(display(0).numbers.at("MUTE"), 1);
  EXPECT_EQ(display(1).numbers.at("MUTE"), 1);
  EXPECT_TRUE(logged("Trace [Recv:Skip] +2,OK,MUTE,1,XX")) << log_text();
}

TEST_F(FrameExchange, EscapesTravelBothWays) {
  auto link = frame_link(1);
  int locked = 0;
  // A key code is written and not answered; the display takes the data unescaped.
  EXPECT_EQ(link->NpSend("", "MENU,UP\\1", 0, locked, 1), 1);
  server_.with_simulator([](sim::serial::DisplaySimulator& s) {
    s.chain().displays[0].texts["INF1"] = "a,b\\c";
  });
  std::string text;
  EXPECT_EQ(link->NpQuery("INF1", "?", text, locked, 0), 1) << log_text();
  EXPECT_EQ(text, "a,b\\c");
  // The query's answer came after the key code was taken.
  EXPECT_EQ(received(), (std::vector<std::string>{"+1,0,R,,MENU\\,UP\\\\1,XX", "+1,1,0,INF1,?,XX"}));
  EXPECT_EQ(display(0).last_remote_key, "MENU,UP\\1");
}

TEST_F(FrameExchange, MultiLineRepliesAreJoinedAndNextIsAnErrorOtherwise) {
  auto link = frame_link(1);
  int locked = 0;
  std::string text;
  EXPECT_EQ(link->NpQuery("DIAG", "?", text, locked, 1), 1);
  EXPECT_EQ(text, "MODEL PV-5501\tSERIAL 550100001\tFIRMWARE R1.02\tPOWER 1");
  EXPECT_EQ(link->NpQuery("DIAG", "?", text, locked, 0), 0);
  EXPECT_EQ(link->status(), pavicom::kFrameNext);
  EXPECT_EQ(text, "MODEL PV-5501");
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
      {"timeout", pavicom::kFrameUnparseable, 0, 1},
      {"reply +1,OK,VOLM,1,XX", pavicom::kFrameUnparseable, 0, 1},  // another command's reply
      {"reply +1,OK,POWR,,XX", pavicom::kFrameUnparseable, 0, 1},   // no data
      {"silence", pavicom::kReplyNone, 0, 0},
  };
  for (const Case& c : cases) {
    auto link = frame_link(1);
    for (const bool query : {false, true}) {
      fault("POWR 1 " + c.fault);
      int locked = -1;
      std::string text;
      const int result = query ? link->NpQuery("POWR", "?", text, locked, 0)
                               : link->NpSend("POWR", "0", 0, locked, 0);
      EXPECT_EQ(result, 0) << c.fault;
      EXPECT_EQ(link->status(), c.status) << c.fault;
      EXPECT_EQ(locked, c.locked) << c.fault;
      EXPECT_EQ(link->gotReply(), c.got_reply) << c.fault;
    }
  }
}

TEST_F(FrameExchange, WaitRestartsTheWaitWithTheWaitTimeoutAlone) {
  // Reply time-out 3 s (about 250 ms here). With WaitTimeout 5 s (about 400 ms) the answer
  // 200 ms after the WAIT is taken; with WaitTimeout 1 s (about 80 ms) it comes too late,
  // though the reply time-out alone would cover it. The late answer comes last, after the test.
  int locked = 0;
  wait_timeout_ = 5;
  {
    auto patient = frame_link(1);
    fault("POWR 1 wait 1 200");
    std::string text;
    EXPECT_EQ(patient->NpQuery("POWR", "?", text, locked, 0), 1) << log_text();
  }

  log_.clear();
  wait_timeout_ = 1;
  auto link = frame_link(1);
  fault("POWR 1 wait 1 200");
  EXPECT_EQ(link->NpSend("POWR", "0", 0, locked, 0), 0);
  EXPECT_TRUE(logged("ERROR Timeout...")) << log_text();
}

TEST_F(FrameExchange, AFrameTooLongIsNotSent) {
  auto link = frame_link(1);
  int locked = 0;
  EXPECT_EQ(link->NpSend("TEXT", std::string(240, 'x'), 0, locked, 0), 0);
  EXPECT_TRUE(logged("ERROR Failed to send command."));
  EXPECT_TRUE(received().empty());
}

}  // namespace
