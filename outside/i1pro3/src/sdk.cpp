/*
 * Answers the SDK calls from a set-up and a display state that are read from the state folder anew
 * when a call needs them, while devices, options, calibrations and the last reading live in
 * memory. A device call reads the set-up, resolves the handle, checks that the device is open
 * where needed, and lets a configured fault fire before it does its own work. A reading needs a
 * listing, an open device and an unexpired calibration for the current mode, in that order;
 * get_tristimulus then returns the stored result. Failures of device calls pass through fail,
 * which records them for the global options.
 */
#include "sdk.h"

#include <chrono>
#include <cstring>

#include "sim/display_state.h"
#include "text_answer.h"

namespace i1pro3 {
namespace {

constexpr uint32_t kFirstSerialNumber = 1000001;

bool is_null(const char* text) { return text == nullptr; }

// The global options a caller reads; "Reset" is the one it writes.
bool is_read_only_global_option(std::string_view key) {
  return key == "LastErrorNumber" || key == "LastErrorText" || key == "SDKVersion";
}

}  // namespace

// The clock is held by reference and must outlive the Sdk.
Sdk::Sdk(platform::Clock& clock, std::function<std::string()> state_dir)
    : clock_(clock), state_dir_(std::move(state_dir)) {}

// Returns the code it was given, so that a caller can record and return a failure in one
// statement. The text reads like "I1PRO3_Calibrate: the device is not open".
I1PRO3_Result Sdk::fail(const char* call, I1PRO3_Result code, const std::string& why) {
  last_error_number_ = std::to_string(code);
  last_error_text_ = std::string("I1PRO3_") + call + ": " + why;
  return code;
}

I1PRO3_Result Sdk::fail(Call call, I1PRO3_Result code, const std::string& why) {
  return fail(call_name(call), code, why);
}

I1PRO3_Result Sdk::read_config(Call call, InstrumentConfig* config) {
  std::string error;
  if (!read_instrument_config(state_dir_(), config, &error)) {
    return fail(call, I1PRO3_SIMULATION_ERROR, error);
  }
  return I1PRO3_OK;
}

// A count of 0 means the fault is used up and the call goes on as normal. Otherwise the count is
// written back before the fault is reported; if that write fails, the caller gets the simulation
// error instead of the configured code.
I1PRO3_Result Sdk::injected_fault(Call call, const InstrumentConfig& config) {
  const std::optional<Fault>& fault = config.fault(call);
  if (!fault || (fault->times && *fault->times == 0)) return I1PRO3_OK;
  std::string error;
  if (fault->times && !spend_fault(state_dir_(), call, &error)) {
    return fail(call, I1PRO3_SIMULATION_ERROR, error);
  }
  return fail(call, fault->code,
              std::string("fault set up in ") + kConfigFileName + " (Fail." + call_name(call) + ")");
}

// The pointer handed out points into devices_, which get_devices may grow and so move; it must not
// be kept beyond the current call.
I1PRO3_Result Sdk::find_device(Call call, I1PRO3_DeviceHandle handle, bool must_be_open,
                               InstrumentConfig* config, Device** device) {
  if (const I1PRO3_Result r = read_config(call, config)) return r;
  const uint64_t index = handle - kFirstHandle;  // wraps for handles below the first
  // The listing sets the limit, not devices_, which may also hold devices no longer attached. With
  // two listed, kFirstHandle + 1 is found and kFirstHandle + 2 is refused. devices_ is at least as
  // long as the listing, so the index is in range for both.
  if (handle < kFirstHandle || index >= listed_.size()) {
    return fail(call, I1PRO3_NO_DEVICE, "no device with handle " + std::to_string(handle) +
                                            " in the last listing");
  }
  *device = &devices_[index];
  if (must_be_open && !(*device)->open) {
    return fail(call, I1PRO3_DEVICE_NOT_OPEN, "the device is not open");
  }
  return I1PRO3_OK;
}

I1PRO3_Result Sdk::enter(Call call, I1PRO3_DeviceHandle handle, bool must_be_open,
                         Device** device) {
  InstrumentConfig config;
  // The fault comes last, so a bad handle or a closed device does not use up one of its counted
  // failures.
  if (const I1PRO3_Result r = find_device(call, handle, must_be_open, &config, device)) return r;
  return injected_fault(call, config);
}

I1PRO3_Result Sdk::get_devices(I1PRO3_DeviceHandle** devices, uint32_t* count) {
  InstrumentConfig config;
  if (const I1PRO3_Result r = read_config(Call::kGetDevices, &config)) return r;
  if (const I1PRO3_Result r = injected_fault(Call::kGetDevices, config)) return r;
  // Only ever grows. When the count drops from 3 to 1, the records of the other two stay with
  // their options and calibration, and are found again, closed, if the count rises.
  if (devices_.size() < config.devices) devices_.resize(config.devices);
  // A device that is no longer attached is closed, as an unplugged instrument is.
  for (size_t i = config.devices; i < devices_.size(); ++i) devices_[i].open = false;
  listed_.clear();
  for (uint32_t i = 0; i < config.devices; ++i) listed_.push_back(kFirstHandle + i);
  // The array belongs to the Sdk: the caller must not free it, and the next successful listing
  // overwrites it.
  if (devices != nullptr) *devices = listed_.data();
  if (count != nullptr) *count = config.devices;
  return I1PRO3_OK;
}

// Opening a device that is already open succeeds and restarts its noise. Options, calibration and
// last reading are left as they were.
I1PRO3_Result Sdk::open_device(I1PRO3_DeviceHandle handle) {
  Device* device = nullptr;
  if (const I1PRO3_Result r = enter(Call::kOpenDevice, handle, false, &device)) return r;
  device->open = true;
  device->noise.reset();  // a session's noise starts afresh, as vpanel's does per run
  return I1PRO3_OK;
}

I1PRO3_Result Sdk::close_device(I1PRO3_DeviceHandle handle) {
  Device* device = nullptr;
  if (const I1PRO3_Result r = enter(Call::kCloseDevice, handle, true, &device)) return r;
  device->open = false;
  return I1PRO3_OK;
}

I1PRO3_Result Sdk::set_option(I1PRO3_DeviceHandle handle, const char* key, const char* value) {
  // Checked before enter, so null arguments never use up a fault. A wrong key or value is checked
  // after it, so a configured fault hides those errors.
  if (is_null(key) || is_null(value)) {
    return fail(Call::kSetOption, I1PRO3_INVALID_ARGUMENT, "null key or value");
  }
  Device* device = nullptr;
  if (const I1PRO3_Result r = enter(Call::kSetOption, handle, true, &device)) return r;
  // Read-only keys are tested first so that they get their own code rather than the one for an
  // unknown option.
  if (is_read_only_option(key)) {
    return fail(Call::kSetOption, I1PRO3_OPTION_NOT_ACCESSIBLE,
                std::string("option \"") + key + "\" is read only");
  }
  if (!is_settable_option(key)) {
    return fail(Call::kSetOption, I1PRO3_UNKNOWN_OPTION, std::string("no option \"") + key + "\"");
  }
  if (!is_valid_option_value(key, value)) {
    return fail(Call::kSetOption, I1PRO3_INVALID_OPTION_VALUE,
                std::string("\"") + value + "\" is no value of option \"" + key + "\"");
  }
  device->options[key] = value;
  return I1PRO3_OK;
}

// A calibration counts only for the mode it was made in: switching the mode hides it and switching
// back brings it into use again. Expiry is left to the callers. The lookup is dereferenced
// unchecked, so the default options must contain the measurement mode.
const Sdk::Calibration* Sdk::calibration_for_mode(const Device& device) const {
  const auto mode = device.options.find(kMeasurementMode);
  if (!device.calibration || device.calibration->mode != mode->second) return nullptr;
  return &*device.calibration;
}

// Expects a key that is_read_only_option has accepted: whatever is not the serial number or device
// type is answered as the calibration time left.
std::string Sdk::read_only_option(const Device& device, I1PRO3_DeviceHandle handle,
                                  std::string_view key) const {
  if (key == kSerialNumber) {
    // The first device has serial number 1000001, the second 1000002.
    return std::to_string(kFirstSerialNumber + (handle - kFirstHandle));
  }
  if (key == kDeviceTypeKey) return kDeviceType;
  const Calibration* calibration = calibration_for_mode(device);
  if (calibration == nullptr || clock_.now() >= calibration->expires) return "0";
  const auto left = calibration->expires - clock_.now();
  // Whole seconds, rounded down: 1799.6 s left reads "1799", and under one second reads "0"
  // although the calibration still holds.
  return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(left).count());
}

I1PRO3_Result Sdk::get_option(I1PRO3_DeviceHandle handle, const char* key, char* buffer,
                              uint32_t* size) {
  // The size is required even when the buffer is null, because the needed length is returned
  // through it.
  if (is_null(key) || size == nullptr) {
    return fail(Call::kGetOption, I1PRO3_INVALID_ARGUMENT, "null key or size");
  }
  Device* device = nullptr;
  if (const I1PRO3_Result r = enter(Call::kGetOption, handle, true, &device)) return r;
  std::string value;
  if (is_read_only_option(key)) {
    value = read_only_option(*device, handle, key);
  } else if (const auto it = device->options.find(key); it != device->options.end()) {
    value = it->second;
  } else {
    return fail(Call::kGetOption, I1PRO3_UNKNOWN_OPTION, std::string("no option \"") + key + "\"");
  }
  const I1PRO3_Result r = answer_text(value, buffer, size);
  // The size was checked for null above, so the failure left is a buffer that is missing or too
  // small, and *size now holds the length needed.
  if (r != I1PRO3_OK) {
    return fail(Call::kGetOption, r, "the value needs " + std::to_string(*size) + " bytes");
  }
  return I1PRO3_OK;
}

I1PRO3_Result Sdk::calibrate(I1PRO3_DeviceHandle handle) {
  InstrumentConfig config;
  Device* device = nullptr;
  // Does the two steps of enter itself, because the set-up is needed again below for the duration
  // and the lifetime.
  if (const I1PRO3_Result r = find_device(Call::kCalibrate, handle, true, &config, &device)) return r;
  if (const I1PRO3_Result r = injected_fault(Call::kCalibrate, config)) return r;
  const auto calibration_time = [&config](formats::InstrumentAccount* account) {
    return sim::charge_calibration(config.reading_time, account);
  };
  // Taken before the expiry is computed, so that in real time the lifetime starts when the
  // calibration ends. If it fails, the earlier calibration stays in force.
  if (const I1PRO3_Result r = take_time(Call::kCalibrate, config, calibration_time)) return r;
  device->calibration = Calibration{device->options[kMeasurementMode],
                                    device->options[kPrecisionCalibration] == "1",
                                    clock_.now() + std::chrono::seconds(config.calibration_lifetime_s)};
  return I1PRO3_OK;
}

I1PRO3_Result Sdk::take_time(Call call, const InstrumentConfig& config,
                             const std::function<double(formats::InstrumentAccount*)>& charge) {
  // Asked once and kept, so that the account is read from and written to the same folder.
  const std::string dir = state_dir_();
  formats::InstrumentAccount account;
  std::string error;
  if (!dir.empty() && !formats::read_instrument_account(dir, &account, &error)) {
    return fail(call, I1PRO3_SIMULATION_ERROR, error);
  }
  // Without a folder this works on a fresh account that is then dropped; only the seconds returned
  // still matter, for the sleep.
  const double seconds = charge(&account);
  if (!dir.empty() && !formats::write_instrument_account(dir, account, &error)) {
    return fail(call, I1PRO3_SIMULATION_ERROR, error);
  }
  // The account is written before sleeping, so a failed write returns without the wait.
  if (config.reading_time.real_time) {
    clock_.sleep_for(std::chrono::duration_cast<platform::Clock::Duration>(std::chrono::duration<double>(seconds)));
  }
  return I1PRO3_OK;
}

I1PRO3_Result Sdk::measure(Device& device, const InstrumentConfig& config, lutcore::Xyz* xyz,
                           sim::CodeTriple* patch) {
  const std::string dir = state_dir_();
  // The display is known only through its state folder, so without one there is nothing to
  // measure, although calibrating still works.
  if (dir.empty()) {
    return fail(Call::kTriggerMeasurement, I1PRO3_MEASUREMENT_FAILED,
                std::string("no display in view: ") + sim::kDisplayStateVariable + " is not set");
  }
  sim::DisplayState state;
  std::string error;
  if (!sim::read_display_state(dir, &state, &error)) {
    return fail(Call::kTriggerMeasurement, I1PRO3_SIMULATION_ERROR, error);
  }
  *xyz = sim::display_emission(state);
  *patch = state.patch;
  // Without a seed the reading is exactly what the display emits.
  if (!config.noise_seed) return I1PRO3_OK;
  // The stream is kept from one reading to the next and made anew only after opening, or when the
  // seed or the display unit has changed.
  if (!device.noise || device.noise->seed != *config.noise_seed || device.noise->unit != state.unit) {
    device.noise = NoiseStream{*config.noise_seed, state.unit,
                               sim::make_noise(*config.noise_seed, state.unit)};
  }
  *xyz = sim::add_noise(device.noise->noise, *xyz);
  return I1PRO3_OK;
}

I1PRO3_Result Sdk::trigger_measurement(I1PRO3_DeviceHandle handle) {
  InstrumentConfig config;
  Device* device = nullptr;
  if (const I1PRO3_Result r = find_device(Call::kTriggerMeasurement, handle, true, &config, &device)) {
    return r;
  }
  // Both calibration checks come before the fault, so a reading refused for want of a valid
  // calibration does not count down a configured failure.
  const Calibration* calibration = calibration_for_mode(*device);
  if (calibration == nullptr) {
    return fail(Call::kTriggerMeasurement, I1PRO3_NOT_CALIBRATED,
                "no calibration for measurement mode " + device->options[kMeasurementMode]);
  }
  if (clock_.now() >= calibration->expires) {
    return fail(Call::kTriggerMeasurement, I1PRO3_CALIBRATION_EXPIRED,
                "the calibration has expired; calibrate again");
  }
  const I1PRO3_Result fault = injected_fault(Call::kTriggerMeasurement, config);
  // A warning does not stop the reading. Its code is kept and returned at the end, with its text
  // already recorded as the last failure, while other faults end the call here.
  if (fault != I1PRO3_OK && fault != I1PRO3_MEASURED_WITH_WARNING) return fault;
  lutcore::Xyz xyz;
  sim::CodeTriple patch{};
  if (const I1PRO3_Result r = measure(*device, config, &xyz, &patch)) return r;
  const auto reading_time = [&](formats::InstrumentAccount* account) {
    // The charge depends on the patch and the luminance just measured, so the measurement has to
    // come first.
    return sim::charge_reading(config.reading_time, patch, xyz.Y, account);
  };
  if (const I1PRO3_Result r = take_time(Call::kTriggerMeasurement, config, reading_time)) return r;
  // Stored only once the time has been charged; a reading that fails before this leaves the
  // previous result in place.
  device->last = xyz;
  return fault;
}

// The array must have room for three floats.
I1PRO3_Result Sdk::get_tristimulus(I1PRO3_DeviceHandle handle, float* tristimulus) {
  if (tristimulus == nullptr) {
    return fail(Call::kGetTriStimulus, I1PRO3_INVALID_ARGUMENT, "null result array");
  }
  Device* device = nullptr;
  if (const I1PRO3_Result r = enter(Call::kGetTriStimulus, handle, true, &device)) return r;
  if (!device->last) {
    return fail(Call::kGetTriStimulus, I1PRO3_NO_MEASUREMENT, "nothing measured yet");
  }
  const lutcore::Xyz& xyz = *device->last;
  double values[3] = {xyz.X, xyz.Y, xyz.Z};
  // The reading is stored as XYZ and converted here, so changing the colour space afterwards
  // changes how the same reading is returned. XYZ of 95, 100, 105 sums to 300 and gives x 0.3167,
  // y 0.3333 and Y 100.
  if (device->options[kColorSpaceType] == kCieXyY) {
    const double sum = xyz.X + xyz.Y + xyz.Z;
    // Black sums to 0, which would divide by zero; its chromaticity is returned as 0, 0.
    values[0] = sum > 0.0 ? xyz.X / sum : 0.0;
    values[1] = sum > 0.0 ? xyz.Y / sum : 0.0;
    values[2] = xyz.Y;
  }
  for (int i = 0; i < 3; ++i) tristimulus[i] = static_cast<float>(values[i]);
  return I1PRO3_OK;
}

I1PRO3_Result Sdk::set_global_option(const char* key, const char* value) {
  if (is_null(key) || is_null(value)) return I1PRO3_INVALID_ARGUMENT;
  const std::string_view k(key);
  if (is_read_only_global_option(k)) return I1PRO3_OPTION_NOT_ACCESSIBLE;
  if (k != "Reset") return I1PRO3_UNKNOWN_OPTION;
  if (std::strcmp(value, "All") != 0) return I1PRO3_INVALID_OPTION_VALUE;
  // Covers devices that are no longer listed too. Open state, calibration and last reading are
  // untouched, but a calibration made in a mode other than the default no longer matches.
  for (Device& device : devices_) device.options = default_device_options();
  last_error_number_ = "0";
  last_error_text_.clear();
  return I1PRO3_OK;
}

I1PRO3_Result Sdk::get_global_option(const char* key, char* buffer, uint32_t* size) {
  if (is_null(key)) return I1PRO3_INVALID_ARGUMENT;
  const std::string_view k(key);
  if (k == "Reset") return I1PRO3_OPTION_NOT_ACCESSIBLE;
  if (!is_read_only_global_option(k)) return I1PRO3_UNKNOWN_OPTION;
  // A null size is refused by answer_text, so it isn't checked here.
  return answer_text(global_option_text(key), buffer, size);
}

// Unknown keys and "Reset" give an empty text rather than an error. The two failure texts point
// into members that the next recorded failure replaces.
const char* Sdk::global_option_text(const char* key) {
  if (key == nullptr) return "";
  const std::string_view k(key);
  if (k == "SDKVersion") return kSdkVersion;
  if (k == "LastErrorNumber") return last_error_number_.c_str();
  if (k == "LastErrorText") return last_error_text_.c_str();
  return "";
}

}  // namespace i1pro3
