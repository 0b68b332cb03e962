/*
 * Turns a serial port name of the form COM1, with or without the device prefix, into a number and
 * then into a device path. A name that gives no number ends the search at once. Otherwise an
 * environment variable, the port's entry in the settings file and a numbered default path are
 * tried in that order, and the first that is not empty wins.
 */
#include "platform/com_port.h"

#include "folder_paths.h"
#include "platform/profile.h"
#include "platform/special_folders.h"

namespace platform {
namespace {

constexpr std::string_view kDevicePrefix = "\\\\.\\";

bool starts_with_com(std::string_view name) {
  return name.size() >= 3 && (name[0] == 'C' || name[0] == 'c') &&
         (name[1] == 'O' || name[1] == 'o') && (name[2] == 'M' || name[2] == 'm');
}

}  // namespace

int com_port_number(std::string_view name) {
  if (name.substr(0, kDevicePrefix.size()) == kDevicePrefix) {
    name.remove_prefix(kDevicePrefix.size());
  }
  if (!starts_with_com(name)) return 0;
  const std::string_view digits = name.substr(3);
  // No number may start with 0, which leaves 0 free to mean "not a port".
  if (digits.empty() || digits.size() > 3 || digits[0] == '0') return 0;
  int n = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n <= kMaxComPort ? n : 0;
}

std::string com_port_device(std::string_view name) {
  const int n = com_port_number(name);
  if (n == 0) return {};
  const std::string port = "COM" + std::to_string(n);
  const std::string mapped = detail::environment_value(("PVS_" + port).c_str());
  if (!mapped.empty()) return mapped;
  const Profile settings = Profile::load(host_program_file(kDisplaySettingsFile));
  std::string device = settings.read_string("Ports", port, "");
  if (!device.empty()) return device;
  if (settings.read_int("Ports", "Fallback", 1) == 0) return {};
  // Ports count from 1 and ttyS devices from 0, so COM3 becomes /dev/ttyS2.
  return "/dev/ttyS" + std::to_string(n - 1);
}

}  // namespace platform
