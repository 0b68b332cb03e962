#pragma once
// What a result code of the driver means, for the message of a failed step: the driver's own
// codes per mode and the calibration library's code families that modes 1 to 3 pass through.
#include <string>

namespace calibrate {

// A short explanation of `code` returned by driver mode `mode`; never empty.
std::string describe_driver_code(int mode, int code);

}  // namespace calibrate
