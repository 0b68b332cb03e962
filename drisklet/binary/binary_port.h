#pragma once
// The port of the binary protocol: the COM port that the tool opens itself once the display is
// in binary mode, at 38400 baud, 8N1, DTR and RTS off, exclusively (platform/serial_port.h).
// Every read of a byte may take 500 ms (+ 1 ms a byte), every write 100 ms (+ 1 ms a byte).
//
// Time: the pauses of the protocol (500 ms after opening, 100 ms before each write and each
// reply, 1000 ms between the passes of a reply) go through the clock of BinaryDevices; the
// silence a read allows is the port's read deadline. Tests give a ManualClock, a port of their
// own or shorter deadlines.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "binary/binary_log.h"
#include "binary/frame.h"
#include "platform/clock.h"
#include "platform/serial_port.h"

namespace drisklet {

inline constexpr int kBinaryBaudRate = 38400;
// A reply is read into a buffer of this size.
inline constexpr size_t kReplyCapacity = 2048;

// What the port reaches the world through.
struct BinaryDevices {
  platform::Clock* clock = &platform::system_clock();
  // Opens a device at a baud rate (platform::open_serial_port).
  std::function<platform::SerialOpenResult(const std::string& device, int baudRate)> open_port;
  // The device of a port name (platform::com_port_device); empty: no such port.
  std::function<std::string(std::string_view portName)> resolve_port;
  platform::SerialTimeouts timeouts;

  // The real ones: the system clock, serial devices through the COM mapping, the protocol's
  // time-outs.
  static BinaryDevices system();
};

struct Reply {
  std::array<uint8_t, kReplyCapacity> bytes{};
  size_t count = 0;
};

class BinaryPort {
 public:
  BinaryPort(BinaryLog& log, BinaryDevices devices);
  BinaryPort(const BinaryPort&) = delete;
  BinaryPort& operator=(const BinaryPort&) = delete;

  // Opens port "COM<n>": non-zero when it is ready. A failure leaves its message in lastError()
  // and in the log.
  int OpenBinaryPort(int n);
  // Waits 100 ms, drops what came in and what has not gone out, writes the frame in one write.
  // The bytes written.
  size_t WriteFrame(const Bytes& frame);
  // Reads a reply in up to passes + 1 passes: each waits 100 ms, then reads a byte at a time
  // until the bytes are one valid frame (by its own length field), a read finds the line silent
  // or the buffer is full; a pass that got nothing waits 1000 ms before the next. The bytes
  // read, 0 when every pass found the line silent or the line has gone (no pass follows then).
  size_t ReadReply(Reply& reply, int passes);
  // Closes the port: false when none was open.
  bool Close();

  bool is_open() const { return port_ != nullptr; }
  // True once the line has gone (hung up, the device removed): nothing passes on it again.
  bool line_gone() const { return port_ != nullptr && port_->line_gone(); }
  const std::string& lastError() const { return lastError_; }
  BinaryLog& log() { return log_; }

 private:
  // Logs and keeps `message`; with `pause`, waits as the port's release takes.
  void fail_open(const std::string& message, bool pause);

  BinaryLog& log_;
  BinaryDevices devices_;
  std::unique_ptr<platform::SerialPort> port_;
  std::string lastError_;
};

}  // namespace drisklet
