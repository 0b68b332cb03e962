// The binary port on a real pseudo-terminal, found through the COM mapping: the pauses on a
// manual clock, reads that give up after 40 ms of silence.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "binary/transfer.h"
#include "platform/serial_port.h"
#include "sim/serial/lut_memory.h"
#include "sim/serial/pty_server.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_dir.h"

namespace {

using namespace std::chrono_literals;

class BinaryPortTest : public testing::Test {
 protected:
  BinaryPortTest()
      : server_(std::make_unique<sim::serial::PtyServer>(
            sim::serial::DisplaySimulator(sim::serial::make_chain(1)))),
        port_map_("PVS_COM4", server_->device_path()),
        log_(dir_.path()) {}

  drisklet::BinaryDevices devices() {
    drisklet::BinaryDevices d = drisklet::BinaryDevices::system();
    d.clock = &clock_;
    d.timeouts.read_constant = 40ms;
    return d;
  }
  bool device_free() const {
    return platform::open_serial_port(server_->device_path(), 38400).port != nullptr;
  }
  std::string log_text() const { return testsupport::read_file(log_.path()); }

  testsupport::TempDir dir_;
  std::unique_ptr<sim::serial::PtyServer> server_;
  testsupport::ScopedEnv port_map_;
  drisklet::BinaryLog log_;
  platform::ManualClock clock_;
};

TEST_F(BinaryPortTest, TransfersOverTheMappedPortWhichItHoldsAlone) {
  server_->with_simulator([](sim::serial::DisplaySimulator& s) { s.receive("FIRM0000\r\n"); });
  drisklet::BinaryPort port(log_, devices());
  ASSERT_EQ(port.OpenBinaryPort(4), 1) << port.lastError();
  EXPECT_EQ(clock_.slept(), 500ms);
  EXPECT_FALSE(device_free());

  std::string image;
  for (int k = 0; k < 3072; ++k) {
    image += static_cast<char>(k & 0xFF);
    image += static_cast<char>((k >> 8) & 0x0F);
  }
  drisklet::TransferBuffer buffer = drisklet::make_transfer_buffer();
  std::copy(image.begin(), image.end(), buffer.begin());
  buffer[image.size()] = drisklet::FrameChecksum(buffer.data(), image.size());
  size_t length = 0;
  ASSERT_EQ(drisklet::SetData(port, buffer, length, 0x5B, 1, 0), 1) << log_text();
  EXPECT_EQ(length, 6145u);

  drisklet::TransferBuffer read_back = drisklet::make_transfer_buffer();
  ASSERT_EQ(drisklet::GetData(port, read_back, length, 0x58, 1), 1) << log_text();
  EXPECT_EQ(std::string(read_back.begin(), read_back.begin() + static_cast<long>(length)), image);

  // Refused, the leave still closes the port.
  server_->with_simulator([](sim::serial::DisplaySimulator& s) {
    std::string error;
    s.add_fault(*sim::serial::parse_fault("LEAVE 1 nack", &error));
  });
  EXPECT_EQ(drisklet::LeaveBinary(port), 0);
  EXPECT_TRUE(device_free());
  EXPECT_NE(log_text().find("LeaveNinary recv NACK error."), std::string::npos);
}

// A manual clock that runs an action when it is asked to sleep for the n-th time.
class ClockWithEvent : public platform::ManualClock {
 public:
  ClockWithEvent(int at_sleep, std::function<void()> action)
      : at_sleep_(at_sleep), action_(std::move(action)) {}
  void sleep_for(Duration duration) override {
    ManualClock::sleep_for(duration);
    if (++sleeps_ == at_sleep_) action_();
  }

 private:
  int sleeps_ = 0;
  int at_sleep_;
  std::function<void()> action_;
};

TEST_F(BinaryPortTest, ALineThatGoesMidTransferEndsItAtOnce) {
  server_->with_simulator([](sim::serial::DisplaySimulator& s) { s.receive("FIRM0000\r\n"); });
  // Sleeps: 1 after opening, 2 and 3 for the size exchange; the display goes before the first
  // data frame is written.
  ClockWithEvent clock(4, [this] { server_.reset(); });
  drisklet::BinaryDevices d = devices();
  d.clock = &clock;
  drisklet::BinaryPort port(log_, d);
  ASSERT_EQ(port.OpenBinaryPort(4), 1) << port.lastError();
  drisklet::TransferBuffer buffer = drisklet::make_transfer_buffer();
  size_t length = 0;
  EXPECT_EQ(drisklet::SetData(port, buffer, length, 0x5B, 1, 0), 0);
  EXPECT_EQ(drisklet::LeaveBinary(port), 0);
  // The size exchange, then one pause before each of the three frames that failed: no reply is
  // awaited on a line that has gone (the final frame's would take 60 passes, over a minute).
  EXPECT_EQ(clock.slept(), 500ms + 2 * 100ms + 3 * 100ms);
  const std::string text = log_text();
  for (const char* message : {"SetData error. send binary send error.",
                              "SetData error. final send error.", "LeaveBinary send error."}) {
    EXPECT_NE(text.find(message), std::string::npos) << message << "\n" << text;
  }
  EXPECT_EQ(text.find("recv"), std::string::npos) << text;
}

TEST_F(BinaryPortTest, APortThatCannotBeOpenedSaysWhichAndWhy) {
  const std::string not_a_terminal = dir_.write("plain", "");
  const testsupport::ScopedEnv plain("PVS_COM5", not_a_terminal);
  const testsupport::ScopedEnv missing("PVS_COM6", dir_.file("gone"));
  testsupport::TempDir host;  // no "Pavisto.ini": unmapped ports fall back to /dev/ttyS<n-1>
  const testsupport::ScopedEnv host_dir("PVS_HOST_DIR", host.path());
  struct Case {
    int port;
    std::string message;
    std::chrono::milliseconds pause;  // the settings failure closes the port and waits
  };
  const std::vector<Case> cases = {
      {5, "GetCommState Error. strCOM = " + not_a_terminal, 500ms},
      {6, "CreateFile Error. strCOM = " + dir_.file("gone"), 0ms},
      {0, "CreateFile Error. strCOM = COM0", 0ms},
      {300, "CreateFile Error. strCOM = COM300", 0ms},
  };
  for (const Case& c : cases) {
    drisklet::BinaryPort port(log_, devices());
    const auto before = clock_.slept();
    EXPECT_EQ(port.OpenBinaryPort(c.port), 0) << c.port;
    EXPECT_FALSE(port.is_open());
    EXPECT_EQ(port.lastError(), c.message);
    EXPECT_EQ(clock_.slept() - before, c.pause) << c.port;
    const std::string text = log_text();
    EXPECT_EQ(text.substr(text.size() - c.message.size() - 1), c.message + "\n");
  }
}

}  // namespace
