// Replies that come late, cut short, too long, or not at all after a WAIT, and time-outs too
// large to double, through the exports against the simulated display's fault scripts.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "exports_fixture.h"
#include "sim/serial/faults.h"

namespace {

using pavicom_test::ExportsOverPty;

class HostileReplies : public ExportsOverPty {
 protected:
  HostileReplies() : ExportsOverPty({1}) {
    // A reply, and the wait after a WAIT, are given 1 s each.
    host_.write("Pavisto.ini", "[COM]\r\nTimeout=1\r\nWaitTimeout=1\r\n[Ports]\r\nFallback=0\r\n"
                               "[Log]\r\nFolder=" + host_.file("log") + "\r\n");
  }
  void fault(const std::string& spec) {
    std::string error;
    const auto parsed = sim::serial::parse_fault(spec, &error);
    ASSERT_TRUE(parsed) << spec << ": " << error;
    server_.with_simulator([&](sim::serial::DisplaySimulator& s) { s.add_fault(*parsed); });
  }
  PVSIF_HANDLE framed(int timeout = 0) {
    return PVSIF_OpenIF("COM1", nullptr, nullptr, 1, 1, timeout, 1, 0,
                        PVSIF_OPTION_SKIP_DRAIN | PVSIF_OPTION_NO_CHECK, nullptr);
  }
};

TEST_F(HostileReplies, AFramedSetWhoseWaitIsFollowedBySilenceHasNoReply) {
  PVSIF_HANDLE handle = framed();
  ASSERT_NE(handle, nullptr);
  fault("VLMP 1 wait");
  fault("VLMP 1 silence");
  EXPECT_EQ(PVSIF_SetCommand(handle, "bright", "20"), PVSIF_NO_REPLY) << log_file();
  PVSIF_Close(handle);
}

TEST_F(HostileReplies, AFrameCutShortIsNoValue) {
  PVSIF_HANDLE handle = framed();
  ASSERT_NE(handle, nullptr);
  for (const char* reply : {"+1,OK,POWR,0", "+1,OK,POWR,0\\\\,XX"}) {
    fault(std::string("POWR 1 reply ") + reply);
    EXPECT_EQ(get(handle, "power"), PVSIF_FAILED) << reply;
    EXPECT_EQ(out_, "ERR") << reply;
  }
  EXPECT_EQ(result_file().find("power=0"), std::string::npos) << result_file();
  PVSIF_Close(handle);
}

TEST_F(HostileReplies, ALineLongerThanItsBufferIsOneFailedReply) {
  PVSIF_HANDLE handle = PVSIF_Open("COM1", PVSIF_OPTION_RETRY(1) | PVSIF_OPTION_SKIP_DRAIN);
  ASSERT_NE(handle, nullptr);
  fault("DIAG 1 reply part\\r\\n" + std::string(300, 'm') + "\\r\\nOK");
  EXPECT_EQ(get(handle, "mlcommand DIAG????"), PVSIF_FAILED);
  EXPECT_EQ(out_, "ERR");
  fault("VLMP 1 reply " + std::string(300, '7'));
  EXPECT_EQ(get(handle, "bright"), PVSIF_FAILED);
  PVSIF_Close(handle);
}

TEST_F(HostileReplies, ALateReplyNeverAnswersTheNextCommand) {
  PVSIF_HANDLE handle = PVSIF_Open("COM1", PVSIF_OPTION_RETRY(1) | PVSIF_OPTION_SKIP_DRAIN);
  ASSERT_NE(handle, nullptr);
  on_display([](sim::serial::Display& d) { d.numbers["INPS"] = 5; });
  // The WAIT grants 1 s; the power comes 1.5 s after it, while the next get waits.
  fault("POWR 1 wait 1 1500");
  EXPECT_EQ(get(handle, "power"), PVSIF_NO_REPLY);
  EXPECT_EQ(get(handle, "input"), PVSIF_OK);
  EXPECT_EQ(out_, "5");
  PVSIF_Close(handle);
}

TEST_F(HostileReplies, TheLargestTimeOutIsTheLongestWaitNotAnOverflow) {
  PVSIF_HANDLE handle = framed(INT_MAX);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(get(handle, "power"), PVSIF_OK);
  EXPECT_EQ(out_, "1");
  PVSIF_Close(handle);
}

}  // namespace
