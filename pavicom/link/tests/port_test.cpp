// The port lock, the open attempts and the cancel flag, through the link's seams: a manual
// clock for every one-second wait and ports whose reads time out at once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "link/new_protocol_link.h"
#include "link/serial_link.h"
#include "platform/com_port.h"
#include "settings/log_writer.h"
#include "scripted_port.h"
#include "sim/serial/pty_server.h"
#include "testsupport/forked_child.h"
#include "testsupport/run_process.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using pavicom_test::ScriptedPort;
using platform::SerialOpenError;

class PortTest : public testing::Test {
 protected:
  pavicom::LinkSettings settings() const {
    pavicom::LinkSettings s;
    s.open_timeout = 3;
    s.wait_timeout = 20;
    return s;
  }
  // Devices whose ports are scripted: each open gives the next of `errors` (kNone: a port that
  // hands out `incoming`). Each port number has a device file of its own (in the test's
  // folder) for its lock; COM9 has none.
  pavicom::LinkDevices devices(std::vector<SerialOpenError> errors = {SerialOpenError::kNone},
                               std::string incoming = {}) {
    pavicom::LinkDevices d;
    d.clock = &clock_;
    d.resolve_port = [this](std::string_view name) {
      const int number = platform::com_port_number(name);
      if (number == 9) return std::string();
      return devices_.write("scripted-COM" + std::to_string(number), "");
    };
    d.open_port = [this, errors, incoming](const std::string& device, int baud) {
      opened_.push_back(device + "@" + std::to_string(baud));
      platform::SerialOpenResult result;
      result.error = errors[std::min(opened_.size(), errors.size()) - 1];
      if (result.error == SerialOpenError::kNone) {
        auto port = std::make_unique<ScriptedPort>(incoming);
        port_ = port.get();
        result.port = std::move(port);
      }
      return result;
    };
    return d;
  }
  pavicom::LogSink sink() {
    return [this](int level, std::string_view text) {
      log_.push_back((level == pavicom::kLogTrace ? "Trace " : "ERROR ") + std::string(text));
    };
  }
  bool logged(const std::string& line) const {
    return std::find(log_.begin(), log_.end(), line) != log_.end();
  }

  testsupport::TempDir devices_;
  platform::ManualClock clock_;
  std::vector<std::string> log_;
  std::vector<std::string> opened_;
  ScriptedPort* port_ = nullptr;
};

TEST_F(PortTest, LockWaitsItsSecondsThenFailsAndEverySpellingOfAPortSharesIt) {
  pavicom::SerialLink holder(sink(), settings(), devices());
  ASSERT_EQ(holder.AcquirePortLock("COM7"), 1);
  for (const char* name : {"COM7", "com7", "\\\\.\\COM7"}) {
    log_.clear();
    const auto before = clock_.slept();
    pavicom::SerialLink second(sink(), settings(), devices());
    EXPECT_EQ(second.AcquirePortLock(name), 0) << name;
    EXPECT_GE(clock_.slept() - before, 3s) << name;
    EXPECT_LT(clock_.slept() - before, 4s) << name;
    EXPECT_TRUE(logged(std::string("ERROR ") + name + " Port is locked")) << name;
    EXPECT_FALSE(second.lock_held());
  }
  pavicom::SerialLink other_port(sink(), settings(), devices());
  EXPECT_EQ(other_port.AcquirePortLock("COM8"), 1);
  holder.ReleasePortLock();
  const auto before = clock_.slept();
  pavicom::SerialLink next(sink(), settings(), devices());
  EXPECT_EQ(next.AcquirePortLock("com7"), 1);
  EXPECT_EQ(clock_.slept(), before);
}

TEST_F(PortTest, NoUserWithoutTheDeviceCanShutThePortsLockAway) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as other users";
  // The device is writable by root and the group 1001 alone (as a line of the dialout group).
  // User 65534 is outside the group, user 1001 in it.
  const std::string device = devices().resolve_port("COM7");
  ASSERT_EQ(::chmod(devices_.path().c_str(), 0755), 0);
  ASSERT_EQ(::chown(device.c_str(), 0, 1001), 0);
  ASSERT_EQ(::chmod(device.c_str(), 0660), 0);
  testsupport::TempDir shared;
  ASSERT_EQ(::chmod(shared.path().c_str(), 01777), 0);
  // User 65534 plants a port lock file of the old kind in a folder open to all, closed to
  // others and held, tries the port's own lock, and stays.
  testsupport::ForkedChild spoiler([&](const testsupport::ForkedChild::Ready& ready) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 2;
    const int fd = ::open(shared.file("PVS_Com_Controller_Lock_COM7.lock").c_str(),
                          O_CREAT | O_WRONLY, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) return 3;
    platform::PortLock lock(device);
    if (lock.try_lock_for(clock_, 0ms) == platform::PortLock::Outcome::kLocked) return 1;
    ready();
    ::pause();
    return 0;
  });
  ASSERT_TRUE(spoiler.wait_ready());
  // A user of the port takes its lock at once all the same.
  const int taken = testsupport::run_as_user(1001, 1001, [&] {
    pavicom::SerialLink link({}, settings(), devices());
    const int result = link.AcquirePortLock("COM7");
    return result == 1 && clock_.slept() == 0ms ? 0 : 1;
  });
  EXPECT_EQ(taken, 0);
}

TEST_F(PortTest, CancelStopsTheLockWait) {
  pavicom::SerialLink holder(sink(), settings(), devices());
  ASSERT_EQ(holder.AcquirePortLock("COM7"), 1);
  pavicom::SerialLink second(sink(), settings(), devices());
  const int cancel = 1;
  second.set_cancel_flag(&cancel);
  EXPECT_EQ(second.AcquirePortLock("COM7"), 0);
  EXPECT_EQ(clock_.slept(), 0ms);
  EXPECT_TRUE(logged("ERROR Opening COM7 Port is canceled"));
}

TEST_F(PortTest, ASecondProcessWaitsForTheLockAndGetsItWhenTheHolderDies) {
  testsupport::ForkedChild holder([this](const testsupport::ForkedChild::Ready& ready) {
    pavicom::SerialLink link({}, settings(), devices());
    if (link.AcquirePortLock("COM7") != 1) return 1;
    ready();
    for (;;) ::pause();
  });
  ASSERT_TRUE(holder.wait_ready());
  pavicom::SerialLink link(sink(), settings(), devices());
  EXPECT_EQ(link.AcquirePortLock("COM7"), 0);
  EXPECT_GE(clock_.slept(), 3s);
  EXPECT_TRUE(logged("ERROR COM7 Port is locked"));
  holder.kill();
  const auto before = clock_.slept();
  EXPECT_EQ(link.AcquirePortLock("COM7"), 1);
  EXPECT_EQ(clock_.slept(), before);  // free at once
}

TEST_F(PortTest, OpenTriesAMissingPortOnceAndABusyOneEverySecond) {
  using E = SerialOpenError;
  struct Case {
    std::string port;
    std::vector<E> errors;
    int result;
    size_t opens;
    std::chrono::milliseconds slept;
    std::string log;
  };
  const std::vector<Case> cases = {
      {"COM3", {E::kNone}, 1, 1, 0ms, ""},
      {"COM3", {E::kNotFound}, -1, 1, 0ms, "ERROR Failed to open COM-Port(COM3)."},
      {"COM3", {E::kBusy}, -1, 3, 2s, "ERROR Failed to open COM-Port(COM3)."},
      {"COM3", {E::kOther}, -1, 3, 2s, "ERROR Failed to open COM-Port(COM3)."},
      {"COM3", {E::kBusy, E::kBusy, E::kNone}, 1, 3, 2s, ""},
      {"COM3", {E::kSettings}, -1, 1, 0ms, "ERROR SetCommState error! "},
      {"COM9", {E::kNone}, -1, 0, 0ms, "ERROR Failed to open COM-Port(COM9)."},  // not mapped
  };
  for (const Case& c : cases) {
    opened_.clear();
    log_.clear();
    const auto before = clock_.slept();
    pavicom::SerialLink link(sink(), settings(), devices(c.errors));
    EXPECT_EQ(link.OpenPort(c.port, 0, 10, 0), c.result) << c.port << " " << c.opens;
    EXPECT_EQ(opened_.size(), c.opens) << c.port << " " << c.opens;
    EXPECT_EQ(clock_.slept() - before, c.slept) << c.port << " " << c.opens;
    EXPECT_EQ(link.port_open(), c.result == 1);
    if (!c.log.empty()) {
      EXPECT_TRUE(logged(c.log)) << c.log;
    }
  }
  // The baud rate of the settings, unless the open names one.
  opened_.clear();
  pavicom::SerialLink link(sink(), settings(), devices());
  link.OpenPort("COM3", 0, 10, 0);
  link.OpenPort("COM3", 0, 10, 38400);
  const std::string com3 = devices_.file("scripted-COM3");
  EXPECT_EQ(opened_, (std::vector<std::string>{com3 + "@9600", com3 + "@38400"}));
}

TEST_F(PortTest, LinesReachTheHandlesLogFileAtTheirLevel) {
  testsupport::TempDir host;
  testsupport::TempDir logs;
  host.write("Pavisto.ini", "[Log]\nFolder=" + logs.path() + "\n");
  testsupport::ScopedEnv host_dir("PVS_HOST_DIR", host.path());
  pavicom::LogWriter writer(clock_);
  pavicom::SerialLink link(pavicom::log_to(writer), settings(), devices({SerialOpenError::kNone}, "OK\r\n"));
  EXPECT_EQ(link.OpenPort("COM9", 0, 10, 0), -1);
  ASSERT_EQ(link.OpenPort("COM3", 0, 10, 0), 1);
  EXPECT_TRUE(link.ExchangeAck("POWR   1\r\n", 1).ok);
  const std::string log = testsupport::read_file(logs.file("Pavicom.log"));
  // One line of the log at `level` whose message is `text`.
  const auto ends = [&log](const std::string& level, const std::string& text) {
    const std::string tail = "] " + text + "\r";
    size_t start = 0;
    for (size_t end; (end = log.find('\n', start)) != std::string::npos; start = end + 1) {
      const std::string line = log.substr(start, end - start);
      if (line.find(": " + level + ": [") != std::string::npos && line.size() >= tail.size() &&
          line.compare(line.size() - tail.size(), tail.size(), tail) == 0) {
        return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(ends("ERROR", "Failed to open COM-Port(COM9).")) << log;
  EXPECT_TRUE(ends("Trace", "[Send] POWR   1")) << log;
  EXPECT_TRUE(ends("Trace", "[Recv] OK")) << log;
}

TEST_F(PortTest, APortNameReachesTheSimulatorThroughTheComMapping) {
  sim::serial::PtyServer server(sim::serial::DisplaySimulator(sim::serial::make_chain(1)));
  testsupport::ScopedEnv mapping("PVS_COM5", server.device_path());
  pavicom::SerialLink link(sink(), settings(), pavicom::LinkDevices::system());
  ASSERT_EQ(link.OpenPort("com5", 0, 10, 0), 1) << log_.size();
  const pavicom::ExchangeOutcome outcome = link.ExchangeValue("INF1????\r\n", 1, 1);
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.text, "PV-5501");
}

// Every exchange run on a port that stays silent.
using Exchange = std::function<pavicom::ExchangeOutcome(pavicom::NewProtocolLink&)>;
const std::vector<std::pair<std::string, Exchange>>& silent_exchanges() {
  static const std::vector<std::pair<std::string, Exchange>> exchanges = {
      {"ack", [](pavicom::NewProtocolLink& l) { return l.ExchangeAck("POWR   1\r\n", 1); }},
      {"value", [](pavicom::NewProtocolLink& l) { return l.ExchangeValue("POWR????\r\n", 1, 1); }},
      {"lines", [](pavicom::NewProtocolLink& l) { return l.ExchangeLines("DIAG????\r\n"); }},
      {"ids", [](pavicom::NewProtocolLink& l) { return l.CollectIds("IDST???+\r\n", 0); }},
      {"send", [](pavicom::NewProtocolLink& l) { return l.NpSend("POWR", "1", 0, 0); }},
      {"query", [](pavicom::NewProtocolLink& l) { return l.NpQuery("POWR", "?", 1); }},
  };
  return exchanges;
}

TEST_F(PortTest, EveryExchangeHonoursTheCancelFlagWithinOneReadAttempt) {
  for (const auto& [name, exchange] : silent_exchanges()) {
    log_.clear();
    pavicom::NewProtocolLink link(sink(), settings(), devices(), 1);
    ASSERT_EQ(link.OpenPort("COM3", 0, 10, 0), 1);
    int cancel = 1;
    link.set_cancel_flag(&cancel);
    const pavicom::ExchangeOutcome cancelled = exchange(link);
    EXPECT_FALSE(cancelled.ok) << name;
    EXPECT_TRUE(cancelled.cancelled) << name;
    EXPECT_EQ(port_->reads(), 1) << name;
    EXPECT_TRUE(logged("Trace User's cancel.")) << name;
    EXPECT_FALSE(logged("ERROR Timeout...")) << name;

    // Without the flag the silence lasts its 2 x 10 read attempts.
    cancel = 0;
    const int reads = port_->reads();
    const pavicom::ExchangeOutcome silent = exchange(link);
    EXPECT_FALSE(silent.ok) << name;
    EXPECT_FALSE(silent.cancelled) << name;
    EXPECT_GE(port_->reads() - reads, 20) << name;
    EXPECT_EQ(logged("ERROR Timeout..."), name != "ids") << name;  // no lines ends a collection
  }
}

TEST_F(PortTest, AShortWriteFailsTheExchange) {
  for (const auto& [name, exchange] : silent_exchanges()) {
    log_.clear();
    pavicom::NewProtocolLink link(sink(), settings(), devices(), 1);
    ASSERT_EQ(link.OpenPort("COM3", 0, 10, 0), 1);
    port_->set_short_writes(true);
    EXPECT_FALSE(exchange(link).ok) << name;
    EXPECT_EQ(port_->reads(), 0) << name;
    EXPECT_TRUE(logged("ERROR Failed to send command.")) << name;
  }
  // An exchange without an open port fails the same way.
  pavicom::SerialLink closed(sink(), settings(), devices());
  EXPECT_FALSE(closed.ExchangeAck("POWR   1\r\n", 1).ok);
}

TEST_F(PortTest, HugeTimeoutsGiveTheLongestSilenceInsteadOfOverflowing) {
  struct Case {
    int reply_timeout;
    int wait_timeout;
    bool framed;
    std::string incoming;
  };
  const std::vector<Case> cases = {
      {1073741824, 20, false, "OK\r\n"},
      {INT_MAX, 20, false, "OK\r\n"},
      {10, INT_MAX, false, "WAIT\r\nOK\r\n"},
      {INT_MAX, 20, true, "+1,OK,POWR,1,XX\r\n"},
      {10, INT_MAX, true, "+1,WAIT,XX\r\n+1,OK,POWR,1,XX\r\n"},
  };
  for (const Case& c : cases) {
    pavicom::LinkSettings s = settings();
    s.wait_timeout = c.wait_timeout;
    pavicom::NewProtocolLink link(sink(), s, devices({SerialOpenError::kNone}, c.incoming), 1);
    ASSERT_EQ(link.OpenPort("COM3", 1, c.reply_timeout, 0), 1);
    const pavicom::ExchangeOutcome outcome =
        c.framed ? link.NpSend("POWR", "1", 0, 0) : link.ExchangeAck("POWR   1\r\n", 1);
    EXPECT_TRUE(outcome.ok) << c.reply_timeout << " " << c.wait_timeout << " " << c.framed;
  }
}

TEST_F(PortTest, OnlyADisplayThatSentALineBeforeTimingOutIsWaitedForBeforeTheNextCommand) {
  // Reply time-out 10 s: 20 read attempts; WaitTimeout 20 s: 40 after a WAIT.
  for (const bool wait : {false, true}) {
    pavicom::SerialLink link(sink(), settings(), devices({SerialOpenError::kNone}, wait ? "WAIT\r\n" : ""));
    ASSERT_EQ(link.OpenPort("COM3", 1, 10, 0), 1);
    EXPECT_FALSE(link.ExchangeAck("POWR   1\r\n", 1).ok);
    const int reads = port_->reads();
    EXPECT_FALSE(link.ExchangeAck("POWR   1\r\n", 1).ok);
    // After the WAIT, 20 silent attempts settle the line before the next command's 20.
    EXPECT_EQ(port_->reads() - reads, wait ? 40 : 20) << wait;
  }
}

TEST_F(PortTest, ALineThatNeverGoesQuietEndsTheDrainAndTheSettleAtTheirDeadlines) {
  // Reply time-out 10 s, WaitTimeout 20 s. The chatter: a 6-byte line at 1 ms a byte, 20000
  // times (two minutes); either loop reading to its end shows as lines gone from it.
  constexpr int kLines = 20000;
  // The seconds that `run` took on the clock.
  const auto elapsed_by = [this](const auto& run) {
    const platform::Clock::TimePoint start = clock_.now();
    run();
    return std::chrono::duration<double>(clock_.now() - start).count();
  };
  // The next command after a line that is still busy: the line is read for 10 + 20 s, then the
  // exchange fails with no reply and nothing is sent; once the display is quiet it goes out.
  const auto settle_gives_up = [&](pavicom::SerialLink& link, const std::string& label) {
    const size_t written = port_->written().size();
    pavicom::ExchangeOutcome outcome;
    const auto took = elapsed_by([&] { outcome = link.ExchangeAck("POWR   0\r\n", 1); });
    EXPECT_FALSE(outcome.ok) << label;
    EXPECT_FALSE(outcome.gotReply) << label;
    EXPECT_EQ(port_->written().size(), written) << label;
    EXPECT_GE(took, 30.0) << label;
    EXPECT_LT(took, 31.0) << label;
    EXPECT_GT(port_->chatter_left(), kLines / 2) << label;
    EXPECT_TRUE(logged("ERROR The line was not quiet for 30 s; the command is not sent.")) << label;
    port_->chatter("", 0, clock_, 1ms);
    link.ExchangeAck("POWR   0\r\n", 1);
    EXPECT_EQ(port_->written().substr(written), "POWR   0\r\n") << label;
  };

  {  // The drain after a reply reads for at most the reply time-out; the reply stands.
    log_.clear();
    pavicom::SerialLink link(sink(), settings(), devices({SerialOpenError::kNone}, "OK\r\n"));
    ASSERT_EQ(link.OpenPort("COM3", 0, 10, 0), 1);
    port_->chatter("LATE\r\n", kLines, clock_, 1ms);
    pavicom::ExchangeOutcome outcome;
    const auto took = elapsed_by([&] { outcome = link.ExchangeAck("POWR   1\r\n", 1); });
    EXPECT_TRUE(outcome.ok);
    EXPECT_GE(took, 10.0);
    EXPECT_LT(took, 11.0);
    EXPECT_GT(port_->chatter_left(), kLines - 2000);
    EXPECT_TRUE(logged("Trace [Recv:Skip] LATE"));
    EXPECT_TRUE(logged("ERROR The line was not quiet 10 s after the reply; its lines are left."));
    settle_gives_up(link, "after the drain");
  }
  {  // A WAIT, then silence past the time-out, then chatter.
    log_.clear();
    pavicom::SerialLink link(sink(), settings(), devices({SerialOpenError::kNone}, "WAIT\r\n"));
    ASSERT_EQ(link.OpenPort("COM3", 1, 10, 0), 1);
    EXPECT_FALSE(link.ExchangeAck("POWR   1\r\n", 1).ok);
    port_->chatter("LATE\r\n", kLines, clock_, 1ms);
    settle_gives_up(link, "after a WAIT");
  }
}

TEST_F(PortTest, ExchangesSetTheReplyTimeoutsAndTheDrainShortensThem) {
  pavicom::SerialLink link(sink(), settings(), devices({SerialOpenError::kNone}, "OK\r\nLATE\r\n"));
  ASSERT_EQ(link.OpenPort("COM3", 0, 10, 0), 1);
  EXPECT_TRUE(link.ExchangeAck("POWR   1\r\n", 1).ok);
  EXPECT_EQ(port_->written(), "POWR   1\r\n");
  EXPECT_TRUE(logged("Trace [Recv:Skip] LATE"));
  EXPECT_EQ(port_->timeouts().read_constant, 100ms);  // the drain's, until the next exchange
  EXPECT_EQ(port_->timeouts().write_constant, 100ms);
  EXPECT_FALSE(link.ExchangeAck("POWR   1\r\n", 1).ok);
  EXPECT_EQ(port_->timeouts().read_constant, 500ms);
  EXPECT_EQ(port_->timeouts().read_multiplier, 1ms);
  EXPECT_EQ(port_->timeouts().write_multiplier, 1ms);
}

}  // namespace
