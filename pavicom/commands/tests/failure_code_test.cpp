// The result code of a failed command follows from its own exchange's outcome alone: scripted
// replies (and a port whose writes fail) through a session, in both protocols.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../link/tests/scripted_port.h"
#include "commands/result_codes.h"
#include "commands/session.h"
#include "link/new_protocol_link.h"

namespace {

using pavicom_test::ScriptedPort;

// A session on a link whose port hands out `incoming`, then times out at once.
class ScriptedSession {
 public:
  ScriptedSession(bool framed, const std::string& incoming) {
    pavicom::LinkDevices devices = pavicom_test::scripted_devices(incoming, clock_);
    // The opener is replaced so that the test can keep a plain pointer to the port. Ownership
    // moves out with the result, so port_ may be used only while the port's new owner keeps it
    // alive.
    devices.open_port = [this, incoming](const std::string&, int) {
      platform::SerialOpenResult result;
      auto port = std::make_unique<ScriptedPort>(incoming);
      port_ = port.get();
      result.port = std::move(port);
      return result;
    };
    pavicom::LinkSettings settings;
    settings.wait_timeout = 2;
    if (framed) {
      link_ = std::make_unique<pavicom::NewProtocolLink>(nullptr, settings, devices, 1);
    } else {
      link_ = std::make_unique<pavicom::SerialLink>(nullptr, settings, devices);
    }
    link_->OpenPort("COM1", 1, 1, 0);
    // One attempt per run makes the outcome kept last that of the exchange under test, with no
    // second attempt reading on in the script.
    options_.retryCount = 1;
    // The services are left empty, which the session accepts: nothing is logged or published.
    session_ = std::make_unique<pavicom::Session>(*link_, options_, pavicom::CommandServices{});
  }

  pavicom::Session& session() { return *session_; }
  ScriptedPort& port() { return *port_; }

 private:
  platform::ManualClock clock_;
  ScriptedPort* port_ = nullptr;
  pavicom::CommandOptions options_;
  std::unique_ptr<pavicom::SerialLink> link_;
  // Declared last and so destroyed first, because the session holds references to the link and to
  // options_.
  std::unique_ptr<pavicom::Session> session_;
};

enum class Kind { kSet, kQuery, kLines };

// Makes one exchange of the given kind. Send and Query get the line as well as the command and
// data, so the same call serves a line session and a framed one.
pavicom::AttemptEnd run(pavicom::Session& session, Kind kind) {
  return session.Attempt([&] {
    switch (kind) {
      case Kind::kSet:
        return session.Send("POWR   1\r\n", "POWR", "1", false);
      case Kind::kQuery:
        return session.Query("POWR????\r\n", "POWR", "?");
      // This branch stands for kLines; as the default it makes the lambda return an outcome on
      // every path.
      default:
        return session.link().QueryLines({"DIAG????\r\n", "DIAG", "?"});
    }
  });
}

TEST(FailureCode, FollowsTheReplyThatEndedTheExchange) {
  struct Case {
    const char* what;
    bool framed;
    Kind kind;
    std::string incoming;
    int code;
  };
  // The length is chosen to overrun the buffer for one line, and inside a frame to make the whole
  // frame too long.
  const std::string long_line(300, 'm');
  // The rows follow the branches of FailureCode: no reply, then the statuses with a code of their
  // own, then the rest as kResultFailed. WAIT does not count as an answer, so silence after it
  // still gives 8, while an unknown or damaged reply does count and gives 1.
  const std::vector<Case> cases = {
      {"silence", false, Kind::kSet, "", pavicom::kResultNoReply},
      {"ERR", false, Kind::kSet, "ERR\r\n", pavicom::kResultErrorReply},
      {"LOCKED", false, Kind::kQuery, "LOCKED\r\n", pavicom::kResultLocked},
      {"unknown reply", false, Kind::kSet, "NAK\r\n", pavicom::kResultFailed},
      {"WAIT, then silence", false, Kind::kSet, "WAIT\r\n", pavicom::kResultNoReply},
      {"framed WAIT, then silence (set)", true, Kind::kSet, "+1,WAIT,XX\r\n",
       pavicom::kResultNoReply},
      {"framed WAIT, then silence (query)", true, Kind::kQuery, "+1,WAIT,XX\r\n",
       pavicom::kResultNoReply},
      {"framed ERR", true, Kind::kSet, "+1,ERR,POWR,1,XX\r\n", pavicom::kResultErrorReply},
      {"framed LOCKED", true, Kind::kQuery, "+1,LOCKED,POWR,1,XX\r\n", pavicom::kResultLocked},
      {"framed UNSELECTED", true, Kind::kSet, "+1,UNSELECTED,POWR,1,XX\r\n",
       pavicom::kResultUnselected},
      {"framed NEXT out of place", true, Kind::kQuery, "+1,NEXT,POWR,1,XX\r\n",
       pavicom::kResultFailed},
      // A frame that is not whole is no answer.
      {"framed OK cut short", true, Kind::kSet, "+1,OK,POWR,1\r\n", pavicom::kResultFailed},
      {"framed OK, its end escaped", true, Kind::kQuery, "+1,OK,POWR,1\\,XX\r\n",
       pavicom::kResultFailed},
      // A line longer than its buffer is one failed reply, never a value or two parts.
      {"over-long value", false, Kind::kQuery, long_line + "\r\n", pavicom::kResultFailed},
      {"over-long line of lines", false, Kind::kLines, "part\r\n" + long_line + "\r\nOK\r\n",
       pavicom::kResultFailed},
      {"over-long frame", true, Kind::kQuery, "+1,OK,POWR," + long_line + ",XX\r\n",
       pavicom::kResultFailed},
  };
  for (const Case& c : cases) {
    // Each row gets its own session and port, so no outcome or unread text carries over from the
    // row before.
    ScriptedSession scripted(c.framed, c.incoming);
    // The test asks only for a failure and not for one certain end, since LOCKED and UNSELECTED
    // end the run as kLocked and the others as kExhausted.
    EXPECT_NE(run(scripted.session(), c.kind), pavicom::AttemptEnd::kSuccess) << c.what;
    EXPECT_EQ(scripted.session().FailureCode(), c.code) << c.what;
  }
}

// The first exchange leaves an answered outcome in last_. If the failed send did not replace it,
// FailureCode would find a reply there and could not return 8.
TEST(FailureCode, AFailedSendAfterAnAnsweredExchangeIsNoReply) {
  for (const bool framed : {false, true}) {
    ScriptedSession scripted(framed, framed ? "+1,OK,POWR,1,XX\r\n" : "OK\r\n");
    // This must hold before going on, because without an answered exchange first the check below
    // would prove nothing.
    ASSERT_EQ(run(scripted.session(), Kind::kSet), pavicom::AttemptEnd::kSuccess) << framed;
    // From here on the port's writes fail, so the second set cannot get its command out.
    scripted.port().set_short_writes(true);
    EXPECT_EQ(run(scripted.session(), Kind::kSet), pavicom::AttemptEnd::kExhausted) << framed;
    EXPECT_EQ(scripted.session().FailureCode(), pavicom::kResultNoReply) << framed;
  }
}

}  // namespace
