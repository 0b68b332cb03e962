#pragma once
// COM port names of the Windows system ("COM3", "\\.\COM12") and the devices they stand for.
//
// A port "COMn" is, in this order:
//   1. the device named by the environment variable PVS_COMn, when set and not empty;
//   2. the value of key COMn in section [Ports] of "Pavisto.ini" in the host program's folder,
//      when not empty;
//   3. /dev/ttyS<n-1>, unless key Fallback of section [Ports] is 0 (default 1): a machine whose
//      ttyS devices are not display ports, or a test, then sees only the ports it maps.
// Every caller that turns a port name into a device (the display-control libraries, the
// transfer tool, the port listing) goes through com_port_device.
#include <string>
#include <string_view>

namespace platform {

// The display-control settings file in the host program's folder, which holds the port map.
inline constexpr char kDisplaySettingsFile[] = "Pavisto.ini";

// The highest port number a name may carry (the port listing probes COM1 to COM256).
inline constexpr int kMaxComPort = 256;

// n for "COMn" (any case, n from 1 to kMaxComPort without leading zeros, the whole name), also
// in the Windows device form "\\.\COMn"; 0 for any other name.
int com_port_number(std::string_view name);

// The device path of the port `name`; empty when the name is not a COM port or the port is not
// mapped and the fallback is off.
std::string com_port_device(std::string_view name);

}  // namespace platform
