#pragma once
// A port whose reads hand out bytes given beforehand and then time out at once: the seam for
// testing the link's time-out and cancel logic without waiting, and for feeding it any bytes.
#include <cstring>
#include <string>
#include <utility>

#include "link/serial_link.h"
#include "platform/clock.h"
#include "platform/serial_port.h"

namespace pavicom_test {

class ScriptedPort : public platform::SerialPort {
 public:
  explicit ScriptedPort(std::string incoming = {}) : incoming_(std::move(incoming)) {}

  void set_timeouts(const platform::SerialTimeouts& timeouts) override { timeouts_ = timeouts; }
  size_t read(void* buffer, size_t size) override {
    ++reads_;
    if (position_ == incoming_.size() && chatter_lines_ > 0) {
      --chatter_lines_;
      incoming_ += chatter_line_;
    }
    const size_t n = std::min(size, incoming_.size() - position_);
    std::memcpy(buffer, incoming_.data() + position_, n);
    position_ += n;
    if (clock_ != nullptr) clock_->advance(per_byte_ * static_cast<int>(n));
    return n;
  }
  size_t write(const void* data, size_t size) override {
    written_.append(static_cast<const char*>(data), size);
    return short_writes_ ? size / 2 : size;
  }
  void purge_input() override {}
  void purge_output() override {}

  // Observations and knobs, shared with the test through a pointer kept before the port is
  // handed to the link.
  int reads() const { return reads_; }
  const std::string& written() const { return written_; }
  const platform::SerialTimeouts& timeouts() const { return timeouts_; }
  void set_short_writes(bool on) { short_writes_ = on; }
  // Once the given bytes are out, `line` again and again, `lines` times, each byte taking
  // `per_byte` on `clock` as on a real line: a display that never goes quiet.
  void chatter(std::string line, int lines, platform::ManualClock& clock,
               platform::Clock::Duration per_byte) {
    chatter_line_ = std::move(line);
    chatter_lines_ = lines;
    clock_ = &clock;
    per_byte_ = per_byte;
  }
  int chatter_left() const { return chatter_lines_; }

 private:
  std::string incoming_;
  size_t position_ = 0;
  std::string written_;
  int reads_ = 0;
  bool short_writes_ = false;
  std::string chatter_line_;
  int chatter_lines_ = 0;
  platform::ManualClock* clock_ = nullptr;
  platform::Clock::Duration per_byte_{0};
  platform::SerialTimeouts timeouts_;
};

// Link devices whose every open gives a ScriptedPort handing out `bytes`; waits go to `clock`.
inline pavicom::LinkDevices scripted_devices(const std::string& bytes,
                                             platform::ManualClock& clock) {
  pavicom::LinkDevices devices;
  devices.clock = &clock;
  devices.resolve_port = [](std::string_view) { return std::string("/dev/scripted"); };
  devices.open_port = [bytes](const std::string&, int) {
    platform::SerialOpenResult result;
    result.error = platform::SerialOpenError::kNone;
    result.port = std::make_unique<ScriptedPort>(bytes);
    return result;
  };
  return devices;
}

}  // namespace pavicom_test
