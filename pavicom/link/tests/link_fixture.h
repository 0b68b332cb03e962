#pragma once
// A link talking to the serial display simulator over a real pseudo-terminal. Reads time out
// after 40 ms of silence instead of 500, so a reply time-out of 3 s stands for about 250 ms;
// the one-second waits (busy re-sends, open attempts, lock waits) go to a manual clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "link/new_protocol_link.h"
#include "link/serial_link.h"
#include "platform/clock.h"
#include "sim/serial/pty_server.h"

namespace pavicom_test {

using namespace std::chrono_literals;

inline constexpr int kReplyTimeout = 3;

class LinkOverPty : public testing::Test {
 protected:
  explicit LinkOverPty(int displays = 1, std::vector<int> ids = {})
      : server_(sim::serial::DisplaySimulator(sim::serial::make_chain(displays, ids))) {}

  pavicom::LinkDevices devices() {
    pavicom::LinkDevices devices;
    devices.clock = &clock_;
    devices.open_port = platform::open_serial_port;
    const std::string device = server_.device_path();
    devices.resolve_port = [device](std::string_view) { return device; };
    devices.timeouts.read_constant = 40ms;
    devices.timeouts.drain_constant = 40ms;
    return devices;
  }
  pavicom::LogSink sink() {
    return [this](int level, std::string_view text) {
      log_.push_back((level == pavicom::kLogTrace ? "Trace " : "ERROR ") + std::string(text));
    };
  }
  pavicom::LinkSettings settings() const {
    pavicom::LinkSettings s;
    s.open_timeout = 3;
    s.wait_timeout = wait_timeout_;
    return s;
  }

  // A line-protocol link with the port open.
  std::unique_ptr<pavicom::SerialLink> line_link(int skip_drain = 0, int reply_timeout = kReplyTimeout) {
    auto link = std::make_unique<pavicom::SerialLink>(sink(), settings(), devices());
    EXPECT_EQ(link->OpenPort("COM1", skip_drain, reply_timeout, 0), 1);
    return link;
  }
  std::unique_ptr<pavicom::NewProtocolLink> frame_link(int display_id, int reply_timeout = kReplyTimeout) {
    auto link = std::make_unique<pavicom::NewProtocolLink>(sink(), settings(), devices(), display_id);
    EXPECT_EQ(link->OpenPort("COM1", 0, reply_timeout, 0), 1);
    return link;
  }

  void fault(const std::string& spec) {
    std::string error;
    const auto parsed = sim::serial::parse_fault(spec, &error);
    ASSERT_TRUE(parsed) << spec << ": " << error;
    server_.with_simulator([&](sim::serial::DisplaySimulator& s) { s.add_fault(*parsed); });
  }
  std::vector<std::string> received() {
    return server_.with_simulator([](sim::serial::DisplaySimulator& s) { return s.commands(); });
  }
  bool logged(const std::string& line) const {
    for (const std::string& entry : log_) {
      if (entry == line) return true;
    }
    return false;
  }
  std::string log_text() const {
    std::string text;
    for (const std::string& entry : log_) text += entry + "\n";
    return text;
  }

  int wait_timeout_ = 20;
  platform::ManualClock clock_;
  std::vector<std::string> log_;
  sim::serial::PtyServer server_;
};

}  // namespace pavicom_test
