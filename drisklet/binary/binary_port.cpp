#include "binary/binary_port.h"

#include "platform/com_port.h"

namespace drisklet {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kOpenPause{500};
constexpr milliseconds kWritePause{100};
constexpr milliseconds kReadPause{100};
constexpr milliseconds kPassPause{1000};

}  // namespace

BinaryDevices BinaryDevices::system() {
  BinaryDevices devices;
  devices.open_port = platform::open_serial_port;
  devices.resolve_port = platform::com_port_device;
  devices.timeouts.read_multiplier = milliseconds(1);
  devices.timeouts.read_constant = milliseconds(500);
  devices.timeouts.write_multiplier = milliseconds(1);
  devices.timeouts.write_constant = milliseconds(100);
  return devices;
}

BinaryPort::BinaryPort(BinaryLog& log, BinaryDevices devices)
    : log_(log), devices_(std::move(devices)) {}

void BinaryPort::fail_open(const std::string& message, bool pause) {
  lastError_ = message;
  log_.LogText(message);
  if (pause) devices_.clock->sleep_for(kOpenPause);
}

int BinaryPort::OpenBinaryPort(int n) {
  port_.reset();
  const std::string name = "COM" + std::to_string(n);
  const std::string device = devices_.resolve_port ? devices_.resolve_port(name) : std::string();
  // The Windows message names the device; here that is the device path, or the port's name
  // when it has none.
  const std::string shown = device.empty() ? name : device;
  if (device.empty()) {
    fail_open("CreateFile Error. strCOM = " + shown, false);
    return 0;
  }
  platform::SerialOpenResult opened = devices_.open_port(device, kBinaryBaudRate);
  if (!opened.port) {
    // A device that opened but refused the line settings was opened and closed again.
    const bool settings = opened.error == platform::SerialOpenError::kSettings;
    fail_open((settings ? "GetCommState Error. strCOM = " : "CreateFile Error. strCOM = ") + shown,
              settings);
    return 0;
  }
  port_ = std::move(opened.port);
  port_->set_timeouts(devices_.timeouts);
  devices_.clock->sleep_for(kOpenPause);
  return 1;
}

size_t BinaryPort::WriteFrame(const Bytes& frame) {
  devices_.clock->sleep_for(kWritePause);
  if (!port_) return 0;
  port_->purge_input();
  port_->purge_output();
  return port_->write(frame.data(), frame.size());
}

size_t BinaryPort::ReadReply(Reply& reply, int passes) {
  reply.count = 0;
  for (int pass = 0; pass <= passes; ++pass) {
    if (pass > 0) devices_.clock->sleep_for(kPassPause);
    devices_.clock->sleep_for(kReadPause);
    if (!port_) continue;
    size_t count = 0;
    while (count < reply.bytes.size() && port_->read(&reply.bytes[count], 1) == 1) {
      ++count;
      // A frame that is complete by its own length field ends the reply at once; otherwise
      // the reply ends when the line goes quiet.
      if (IsCompleteFrame(reply.bytes.data(), count)) break;
    }
    if (count > 0) {
      reply.count = count;
      return count;
    }
    if (port_->line_gone()) break;
  }
  return 0;
}

bool BinaryPort::Close() {
  const bool was_open = port_ != nullptr;
  port_.reset();
  return was_open;
}

}  // namespace drisklet
