// The exported I1PRO3_ functions: each forwards to the process's Sdk behind one barrier that
// turns an exception (out of memory) into a result code, so that none crosses the C interface.
#include <memory>
#include <new>

#include "i1pro3/i1pro3.h"
#include "process_sdk.h"
#include "sim/display_state.h"

namespace i1pro3 {
namespace {

// Holds the one Sdk of the process, empty until first use. The pointer lets reset_process_sdk()
// destroy the object and leave the holder ready for a new one.
std::unique_ptr<Sdk>& instance() {
  static std::unique_ptr<Sdk> sdk;
  return sdk;
}

template <typename Body>
I1PRO3_Result guarded(Body body) {
  try {
    // process_sdk() is called inside the try, so a failure while building the Sdk becomes a result
    // code as well.
    return body(process_sdk());
  } catch (...) {
    return I1PRO3_SIMULATION_ERROR;
  }
}

}  // namespace

// Builds the Sdk on the first call. If construction throws, the holder stays empty and the next
// call tries again. The check takes no lock and relies on the header's rule of one thread at a
// time.
Sdk& process_sdk() {
  if (!instance()) instance() = std::make_unique<Sdk>(platform::system_clock(), sim::display_state_dir);
  return *instance();
}

// Ends the life of the current Sdk, so references obtained from process_sdk() before this must not
// be used afterwards. The next call builds a fresh one.
void reset_process_sdk() { instance().reset(); }

}  // namespace i1pro3

using i1pro3::guarded;
using i1pro3::Sdk;

I1PRO3_Result I1PRO3_GetDevices(I1PRO3_DeviceHandle** devices, uint32_t* count) {
  // Capturing by reference works because guarded() runs the body before it returns.
  return guarded([&](Sdk& sdk) { return sdk.get_devices(devices, count); });
}

I1PRO3_Result I1PRO3_OpenDevice(I1PRO3_DeviceHandle device) {
  return guarded([&](Sdk& sdk) { return sdk.open_device(device); });
}

I1PRO3_Result I1PRO3_CloseDevice(I1PRO3_DeviceHandle device) {
  return guarded([&](Sdk& sdk) { return sdk.close_device(device); });
}

I1PRO3_Result I1PRO3_SetOption(I1PRO3_DeviceHandle device, const char* key, const char* value) {
  return guarded([&](Sdk& sdk) { return sdk.set_option(device, key, value); });
}

I1PRO3_Result I1PRO3_GetOption(I1PRO3_DeviceHandle device, const char* key, char* buffer,
                               uint32_t* size) {
  return guarded([&](Sdk& sdk) { return sdk.get_option(device, key, buffer, size); });
}

I1PRO3_Result I1PRO3_Calibrate(I1PRO3_DeviceHandle device) {
  return guarded([&](Sdk& sdk) { return sdk.calibrate(device); });
}

I1PRO3_Result I1PRO3_TriggerMeasurement(I1PRO3_DeviceHandle device) {
  return guarded([&](Sdk& sdk) { return sdk.trigger_measurement(device); });
}

I1PRO3_Result I1PRO3_GetTriStimulus(I1PRO3_DeviceHandle device, float* tristimulus) {
  return guarded([&](Sdk& sdk) { return sdk.get_tristimulus(device, tristimulus); });
}

I1PRO3_Result I1PRO3_SetGlobalOption(const char* key, const char* value) {
  return guarded([&](Sdk& sdk) { return sdk.set_global_option(key, value); });
}

I1PRO3_Result I1PRO3_GetGlobalOption(const char* key, char* buffer, uint32_t* size) {
  return guarded([&](Sdk& sdk) { return sdk.get_global_option(key, buffer, size); });
}

// This returns text, not a result code, so it needs its own barrier instead of guarded(). The
// fallback is a string literal, which stays valid for the caller.
const char* I1PRO3_GetGlobalOptionD(const char* key) {
  try {
    return i1pro3::process_sdk().global_option_text(key);
  } catch (...) {
    return "";
  }
}
