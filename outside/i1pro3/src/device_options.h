#pragma once
// The options a device keeps that a caller may set, with their defaults and allowed values.
// The read-only options (serial number, device type, time left of the calibration) are
// answered by the device itself.
#include <map>
#include <string>
#include <string_view>

namespace i1pro3 {

inline constexpr char kMeasurementMode[] = "MeasurementMode";
inline constexpr char kEmissionSpot[] = "EmissionSpot";
inline constexpr char kEmissionScan[] = "EmissionScan";
inline constexpr char kPrecisionCalibration[] = "PrecisionCalibration";
inline constexpr char kAdaptiveMeasurement[] = "AdaptiveMeasurement";
inline constexpr char kScanIntegrationTime[] = "EmissionScanIntegrationTime";
inline constexpr char kColorSpaceType[] = "ColorSpaceDescription.Type";
inline constexpr char kCieXyz[] = "CIEXYZ";
inline constexpr char kCieXyY[] = "CIExyY";
inline constexpr char kSerialNumber[] = "SerialNumber";
inline constexpr char kDeviceTypeKey[] = "DeviceTypeKey";
inline constexpr char kTimeUntilCalibrationExpire[] = "TimeUntilCalibrationExpire";

// Current values of the settable options, keyed by option name.
using DeviceOptions = std::map<std::string, std::string, std::less<>>;

DeviceOptions default_device_options();

bool is_settable_option(std::string_view key);
bool is_read_only_option(std::string_view key);

// Whether `value` is allowed for the settable option `key`.
bool is_valid_option_value(std::string_view key, std::string_view value);

}  // namespace i1pro3
