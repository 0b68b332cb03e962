#pragma once
// The binary port over the simulated display without a terminal: a manual clock for every
// pause, a port whose reads find the line silent at once when the display has said everything
// (sim/serial/simulator_port.h), and the binary log in a temporary folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "binary/binary_port.h"
#include "platform/clock.h"
#include "sim/serial/simulator.h"
#include "sim/serial/simulator_port.h"
#include "testsupport/temp_dir.h"

namespace drisklet_test {

// Passes on every write at most `limit` bytes to the port it wraps.
class ShortWritePort : public platform::SerialPort {
 public:
  ShortWritePort(std::unique_ptr<platform::SerialPort> port, size_t limit)
      : port_(std::move(port)), limit_(limit) {}
  void set_timeouts(const platform::SerialTimeouts& t) override { port_->set_timeouts(t); }
  size_t read(void* buffer, size_t size) override { return port_->read(buffer, size); }
  size_t write(const void* data, size_t size) override {
    return port_->write(data, std::min(size, limit_));
  }
  void purge_input() override { port_->purge_input(); }
  void purge_output() override { port_->purge_output(); }

 private:
  std::unique_ptr<platform::SerialPort> port_;
  size_t limit_;
};

class BinaryFixture : public testing::Test {
 protected:
  BinaryFixture() : simulator_(sim::serial::make_chain(1)), log_(dir_.path() + "/log") {}

  // Devices whose only port is the simulated display; writes pass at most `write_limit` bytes.
  drisklet::BinaryDevices devices(size_t write_limit = SIZE_MAX) {
    drisklet::BinaryDevices d = drisklet::BinaryDevices::system();
    d.clock = &clock_;
    d.resolve_port = [](std::string_view name) { return "/dev/sim-" + std::string(name); };
    d.open_port = [this, write_limit](const std::string&, int baud) {
      baud_ = baud;
      platform::SerialOpenResult result;
      result.error = platform::SerialOpenError::kNone;
      result.port = std::make_unique<ShortWritePort>(
          std::make_unique<sim::serial::SimulatorPort>(simulator_), write_limit);
      return result;
    };
    return d;
  }

  // The port, open, with the display in binary mode as "FIRM0000" leaves it.
  drisklet::BinaryPort& open_port(size_t write_limit = SIZE_MAX) {
    simulator_.receive("FIRM0000\r\n");
    port_ = std::make_unique<drisklet::BinaryPort>(log_, devices(write_limit));
    EXPECT_EQ(port_->OpenBinaryPort(1), 1);
    return *port_;
  }

  void fault(const std::string& spec) {
    std::string error;
    const auto parsed = sim::serial::parse_fault(spec, &error);
    ASSERT_TRUE(parsed) << spec << ": " << error;
    simulator_.add_fault(*parsed);
  }

  // The frames the display received, in order.
  std::vector<std::string> frames_received() const {
    std::vector<std::string> frames;
    for (const auto& entry : simulator_.traffic()) {
      if (entry.direction == sim::serial::TrafficEntry::Direction::kReceived &&
          static_cast<unsigned char>(entry.bytes[0]) == 0xAA) {
        frames.push_back(entry.bytes);
      }
    }
    return frames;
  }

  std::string log_text() const { return testsupport::read_file(log_.path()); }

  testsupport::TempDir dir_;
  platform::ManualClock clock_;
  sim::serial::DisplaySimulator simulator_;
  drisklet::BinaryLog log_;
  std::unique_ptr<drisklet::BinaryPort> port_;
  int baud_ = 0;
};

// The bytes of a string as a frame's bytes, and back.
inline drisklet::Bytes bytes_of(const std::string& text) { return {text.begin(), text.end()}; }
inline std::string text_of(const drisklet::Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace drisklet_test
