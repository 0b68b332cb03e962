/*
 * Asks the port mapping for each number's device and keeps those whose device is present; counting
 * up gives the ascending order.
 */
#include "interface_list.h"

#include <string>

#include "platform/com_port.h"
#include "platform/serial_port.h"

namespace pavicom {

std::vector<int> PresentComPorts() {
  std::vector<int> ports;
  for (int n = 1; n <= platform::kMaxComPort; ++n) {
    const std::string device = platform::com_port_device("COM" + std::to_string(n));
    if (!device.empty() && platform::serial_device_present(device)) ports.push_back(n);
  }
  return ports;
}

}  // namespace pavicom
