/*
 * Defines which device options can be set, their defaults and the values they accept. One table,
 * kSettable, drives the defaults, the key lookup and the value check, while read-only keys are
 * listed separately and have no stored default.
 */
#include "device_options.h"

#include <string>

#include "platform/number_text.h"

namespace i1pro3 {
namespace {

constexpr double kMaxIntegrationSeconds = 10.0;

struct SettableOption {
  const char* key;
  const char* default_value;
  bool (*valid)(std::string_view value);
};

bool is_flag(std::string_view value) { return value == "0" || value == "1"; }

bool is_measurement_mode(std::string_view value) {
  return value == kEmissionSpot || value == kEmissionScan;
}

bool is_colour_space(std::string_view value) { return value == kCieXyz || value == kCieXyY; }

// A plain decimal number of seconds (digits with at most one point, no sign or exponent)
// above 0 and at most 10.
bool is_integration_time(std::string_view value) {
  // At least one digit is required, so "" and "." fail, and a second point fails in the loop, as
  // in "1.2.3".
  bool digit = false;
  bool point = false;
  for (const char ch : value) {
    if (ch >= '0' && ch <= '9') {
      digit = true;
    } else if (ch == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  if (!digit) return false;
  // Text that cannot be read counts as 0 and is then refused by the test for above 0.
  const double seconds = platform::read_real(value).value_or(0.0);
  return seconds > 0.0 && seconds <= kMaxIntegrationSeconds;
}

// Defaults are stored without passing through the checker, so a new row needs a default that its
// own checker accepts.
constexpr SettableOption kSettable[] = {
    {kMeasurementMode, kEmissionSpot, is_measurement_mode},
    {kPrecisionCalibration, "0", is_flag},
    {kAdaptiveMeasurement, "0", is_flag},
    {kScanIntegrationTime, "0.1", is_integration_time},
    {kColorSpaceType, kCieXyz, is_colour_space},
};

// The returned pointer refers to the static table and stays valid; null means the key is not
// settable.
const SettableOption* find_settable(std::string_view key) {
  for (const SettableOption& option : kSettable) {
    if (key == option.key) return &option;
  }
  return nullptr;
}

}  // namespace

DeviceOptions default_device_options() {
  DeviceOptions options;
  for (const SettableOption& option : kSettable) options[option.key] = option.default_value;
  return options;
}

bool is_settable_option(std::string_view key) { return find_settable(key) != nullptr; }

bool is_read_only_option(std::string_view key) {
  return key == kSerialNumber || key == kDeviceTypeKey || key == kTimeUntilCalibrationExpire;
}

// False covers an unknown or read-only key as well as a bad value; is_settable_option() tells them
// apart.
bool is_valid_option_value(std::string_view key, std::string_view value) {
  const SettableOption* option = find_settable(key);
  return option != nullptr && option->valid(value);
}

}  // namespace i1pro3
