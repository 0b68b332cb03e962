// The binary port on a real pseudo-terminal, found through the COM mapping: the pauses on a
// manual clock, reads that give up after 40 ms of silence.
#include <gtest/gtest.h>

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
      : server_(sim::serial::DisplaySimulator(sim::serial::make_chain(1))),
        port_map_("PVS_COM4", server_.device_path()),
        log_(dir_.path()) {}

  drisklet::BinaryDevices devices() {
    drisklet::BinaryDevices d = drisklet::BinaryDevices::system();
    d.clock = &clock_;
    d.timeouts.read_constant = 40ms;
    return d;
  }
  bool device_free() const {
    return platform::open_serial_port(server_.device_path(), 38400).port != nullptr;
  }
  std::string log_text() const { return testsupport::read_file(log_.path()); }

  testsupport::TempDir dir_;
  sim::serial::PtyServer server_;
  testsupport::ScopedEnv port_map_;
  drisklet::BinaryLog log_;
  platform::ManualClock clock_;
};

TEST_F(BinaryPortTest, TransfersOverTheMappedPortWhichItHoldsAlone) {
  server_.with_simulator([](sim::serial::DisplaySimulator& s) { s.receive("FIRM0000\r\n"); });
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
  server_.with_simulator([](sim::serial::DisplaySimulator& s) {
    std::string error;
    s.add_fault(*sim::serial::parse_fault("LEAVE 1 nack", &error));
  });
  EXPECT_EQ(drisklet::LeaveBinary(port), 0);
  EXPECT_TRUE(device_free());
  EXPECT_NE(log_text().find("LeaveNinary recv NACK error."), std::string::npos);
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
