/*
 * Repeats a failed port open with plain system calls and turns the first obstacle met, from a
 * missing mapping to a device that is no terminal, into one line of text.
 */
#include "devices/port_diagnosis.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/com_port.h"

namespace calibrate {

std::string port_open_problem(const std::string& port) {
  const std::string device = platform::com_port_device(port);
  if (device.empty()) {
    return port + ": not mapped to a device (PVS_" + port + ", or [Ports] " + port + "= in " +
           platform::kDisplaySettingsFile + ")";
  }
  // On a terminal line O_NONBLOCK keeps the open from waiting for a carrier signal, which would
  // stall the diagnosis.
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return device + ": " + std::strerror(errno);
  const bool terminal = ::isatty(fd) == 1;
  ::close(fd);
  if (!terminal) return device + ": opens, but is not a serial device";
  return device + ": opens; the device is locked by another program using the port, or the "
                  "library's settings refuse it";
}

}  // namespace calibrate
