#pragma once
// The SDK behind the I1PRO3_ functions: the attached (simulated) instruments, their options,
// calibrations and last measurements, the global options and the last failure. The exported
// functions keep one Sdk per process; tests make their own with a clock of their own. The time
// the instrument takes is modelled (sim/reading_time.h) and kept in the state folder's
// instrument account, across processes; the clock sleeps only when the model asks for real time.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "device_options.h"
#include "i1pro3/i1pro3.h"
#include "instrument_config.h"
#include "lutcore/colour.h"
#include "platform/clock.h"
#include "sim/measurement.h"
#include "sim/reading_time.h"

namespace i1pro3 {

inline constexpr char kSdkVersion[] = "1.0.0 (simulated instrument)";
inline constexpr char kDeviceType[] = "i1Pro3 (simulated)";

// Device i of a listing has handle kFirstHandle + i, from one listing to the next. The handles
// lie above 32 bits, so that a caller that narrows them fails.
inline constexpr I1PRO3_DeviceHandle kFirstHandle = 0x5EED00000001ull;

class Sdk {
 public:
  // `state_dir` names the display state folder (where "Instrument.txt" lives too); it is asked
  // at every call, so that a change of folder takes effect at once.
  Sdk(platform::Clock& clock, std::function<std::string()> state_dir);

  I1PRO3_Result get_devices(I1PRO3_DeviceHandle** devices, uint32_t* count);
  I1PRO3_Result open_device(I1PRO3_DeviceHandle handle);
  I1PRO3_Result close_device(I1PRO3_DeviceHandle handle);
  I1PRO3_Result set_option(I1PRO3_DeviceHandle handle, const char* key, const char* value);
  I1PRO3_Result get_option(I1PRO3_DeviceHandle handle, const char* key, char* buffer,
                           uint32_t* size);
  I1PRO3_Result calibrate(I1PRO3_DeviceHandle handle);
  I1PRO3_Result trigger_measurement(I1PRO3_DeviceHandle handle);
  I1PRO3_Result get_tristimulus(I1PRO3_DeviceHandle handle, float* tristimulus);
  // Global option calls leave the last failure as it was (but for "Reset"), so that reading
  // it with a buffer too small does not replace it.
  I1PRO3_Result set_global_option(const char* key, const char* value);
  I1PRO3_Result get_global_option(const char* key, char* buffer, uint32_t* size);
  // Valid until the next call.
  const char* global_option_text(const char* key);

 private:
  struct Calibration {
    std::string mode;
    bool precision = false;
    platform::Clock::TimePoint expires;
  };
  struct NoiseStream {
    uint64_t seed = 0;
    uint32_t unit = 0;
    sim::MeasurementNoise noise;
  };
  struct Device {
    bool open = false;
    DeviceOptions options = default_device_options();
    std::optional<Calibration> calibration;
    std::optional<lutcore::Xyz> last;
    std::optional<NoiseStream> noise;  // from the first measurement after opening
  };

  // Reads the set-up, finds the device and checks that it is open (when `must_be_open`).
  // Non-zero: the failure, already recorded.
  I1PRO3_Result find_device(Call call, I1PRO3_DeviceHandle handle, bool must_be_open,
                            InstrumentConfig* config, Device** device);
  // What a device call does once its arguments are checked: find_device, then the fault set up
  // for the call.
  I1PRO3_Result enter(Call call, I1PRO3_DeviceHandle handle, bool must_be_open, Device** device);
  I1PRO3_Result read_config(Call call, InstrumentConfig* config);
  // The code of the fault set up for `call` (0 when none), counted down when it fires.
  I1PRO3_Result injected_fault(Call call, const InstrumentConfig& config);
  // The calibration for the current mode, when there is one.
  const Calibration* calibration_for_mode(const Device& device) const;
  std::string read_only_option(const Device& device, I1PRO3_DeviceHandle handle,
                               std::string_view key) const;
  // What the display shows is measured: the colour and the patch on screen.
  I1PRO3_Result measure(Device& device, const InstrumentConfig& config, lutcore::Xyz* xyz,
                        sim::CodeTriple* patch);
  // Adds what `charge` takes to the instrument's time account in the state folder (kept nowhere
  // without one) and, when the model asks for real time, sleeps for it.
  I1PRO3_Result take_time(Call call, const InstrumentConfig& config,
                          const std::function<double(formats::InstrumentAccount*)>& charge);
  I1PRO3_Result fail(Call call, I1PRO3_Result code, const std::string& why);
  I1PRO3_Result fail(const char* call, I1PRO3_Result code, const std::string& why);

  platform::Clock& clock_;
  std::function<std::string()> state_dir_;
  std::vector<Device> devices_;  // every device ever listed, by index
  std::vector<I1PRO3_DeviceHandle> listed_;  // the last listing
  std::string last_error_text_;
  std::string last_error_number_ = "0";
};

}  // namespace i1pro3
