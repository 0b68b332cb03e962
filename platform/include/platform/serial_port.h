#pragma once
// A serial port driven the way the display-control code drives a COM port: raw 8N1 at the
// baud rate asked for, no flow control, DTR and RTS dropped, opened exclusively, with the
// Windows time-outs (a total deadline of constant + per-byte multiplier × bytes for every read
// and every write) kept as poll deadlines, and the purges as tcflush.
//
// SerialPort is the seam: the link drives this interface, tests hand it a port of their own.
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace platform {

// A read or write call of n bytes may take at most constant + multiplier × n.
struct SerialTimeouts {
  std::chrono::milliseconds read_multiplier{0};
  std::chrono::milliseconds read_constant{0};
  std::chrono::milliseconds write_multiplier{0};
  std::chrono::milliseconds write_constant{0};
};

class SerialPort {
 public:
  virtual ~SerialPort() = default;

  virtual void set_timeouts(const SerialTimeouts& timeouts) = 0;
  // Reads until `size` bytes have come or the read deadline has passed; returns the bytes
  // stored (0 on a time-out with nothing, and on a failed or hung-up line).
  virtual size_t read(void* buffer, size_t size) = 0;
  // Writes until every byte has left the port or the write deadline has passed; returns the
  // bytes written.
  virtual size_t write(const void* data, size_t size) = 0;
  // Drops what was received and not read yet / what was written and has not left the port.
  virtual void purge_input() = 0;
  virtual void purge_output() = 0;
  // True once a read or write found the line gone (hung up, the device removed): nothing will
  // pass on it again.
  virtual bool line_gone() const { return false; }
};

// Why an open failed. The caller retries a busy port; a missing one it does not.
enum class SerialOpenError {
  kNone,
  kNotFound,  // no such device (ENOENT, ENODEV, ENXIO)
  kBusy,      // held by another program, or access denied (EBUSY, EACCES, EPERM, a held lock)
  kSettings,  // opened, but not a serial line or the line settings were refused
  kOther,     // any other failure of the open
};

struct SerialOpenResult {
  std::unique_ptr<SerialPort> port;  // null unless error is kNone
  SerialOpenError error = SerialOpenError::kOther;
  int system_error = 0;  // errno of the failing call
};

// Opens `device` (a path such as /dev/ttyS0 or a pseudo-terminal's slave) with O_NOCTTY and
// O_CLOEXEC, takes it exclusively (TIOCEXCL and an flock on the descriptor, so a second opener
// gets kBusy even as root), sets raw 8N1 at `baud_rate` without flow control and drops DTR and
// RTS. Time-outs start at zero (a read returns what is there). The port closes with the object.
SerialOpenResult open_serial_port(const std::string& device, int baud_rate);

// Whether the serial device `device` is there: it opens (and is closed again at once, its line
// settings untouched), or it is there but held by another program or refused to us. A device
// that is missing (ENOENT, ENODEV, ENXIO, or EIO: a device node with no line behind it) or that
// opens but is not a terminal is not there.
bool serial_device_present(const std::string& device);

// True when `baud_rate` is a rate the line can be set to.
bool is_supported_baud_rate(int baud_rate);

// The baud rate set on the terminal `fd` (either side of a pseudo-terminal); 0 when it cannot
// be read or is none of the rates above.
int line_baud_rate(int fd);

}  // namespace platform
