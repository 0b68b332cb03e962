#pragma once
// Why a display's port could not be opened, told the way the system tells it: the display-control
// library only answers that it cannot open the port, so the run tries the device itself.
#include <string>

namespace calibrate {

// "<device>: <the system's reason>" for the port `port` ("COMn"): the device the port is mapped
// to and why opening it fails; when it opens, what else keeps the library from it. The device is
// opened without taking it as the controlling terminal and closed again at once, its line
// settings untouched.
std::string port_open_problem(const std::string& port);

}  // namespace calibrate
