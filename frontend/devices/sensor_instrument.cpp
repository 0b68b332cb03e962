/*
 * Turns patches into X, Y, Z readings by calling an instrument library whose functions are looked
 * up at run time. The constructor keeps a fixed order (load, resolve the exports, list, open,
 * calibrate) and throws StepFailed at the first step that fails, so the other methods can call
 * through calls_ without checking pointers. For a patch on the screen, measure_shown() triggers,
 * reads x, y and Y and converts them with xyz_from_reading(). Result codes become message text
 * through coded() and failure().
 */
#include "devices/sensor_instrument.h"

#include <cmath>
#include <cstdint>

#include "devices/patch_by_patch.h"
#include "platform/format.h"
#include "siltova/siltova.h"

namespace calibrate {

// The adapter's exports the run calls, found by name in the loaded library when the object is
// made; missing() names the first one that is not there.
class SensorInstrument::Calls {
 public:
  explicit Calls(SharedLibrary& library) : library_(library) {}
  const std::string& missing() const { return missing_; }

 private:
  template <typename F>
  F bind(const char* name) {
    const F call = library_.function<F>(name);
    if (call == nullptr && missing_.empty()) missing_ = library_.error();
    return call;
  }

  // These two stay ahead of the function pointers: members are initialised in declaration order,
  // and bind() uses both while the pointers are being set.
  SharedLibrary& library_;
  std::string missing_;

 public:
// One identifier gives both the pointer type, taken from the header's declaration, and the string
// that is looked up, so the two cannot drift apart. decltype does not evaluate its operand, so
// this use needs no link-time reference to the export.
#define SILTOVA_CALL(member, name) const decltype(&name) member = bind<decltype(&name)>(#name)
  SILTOVA_CALL(get_devices, callI1PRO3_GetDevices_retCount);
  SILTOVA_CALL(last_result, callI1PRO3_GetDevices_retEC);
  SILTOVA_CALL(open, callI1PRO3_OpenDevice_retEC);
  SILTOVA_CALL(serial_number, callI1PRO3_GetOption_I1PRO3_SERIAL_NUMBER);
  SILTOVA_CALL(device_type, callI1PRO3_GetOption_I1PRO3_DEVICE_TYPE_KEY);
  SILTOVA_CALL(calibrate, callI1PRO3_Calibrate);
  SILTOVA_CALL(trigger, callTriggerMeasurement_retEC);
  SILTOVA_CALL(x, callTriggerMeasurement_retTristimulus_x);
  SILTOVA_CALL(y, callTriggerMeasurement_retTristimulus_y);
  SILTOVA_CALL(Y, callTriggerMeasurement_retTristimulus_Y);
  SILTOVA_CALL(close, callI1PRO3_CloseDevice);
  SILTOVA_CALL(last_error_text, callI1PRO3_GetGlobalOption_I1PRO3_LAST_ERROR_TEXT);
#undef SILTOVA_CALL
};

namespace {

constexpr int kMeasuredWithWarning = 13;

std::string patch_text(const lutcore::CodeTriple& p) {
  return platform::format("(%.0f, %.0f, %.0f)", p[0], p[1], p[2]);
}

}  // namespace

bool xyz_from_reading(double x, double y, double Y, lutcore::Xyz* xyz) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(Y)) return false;
  // The conversion divides by y, so it needs y above 0: x 0.25, y 0.5, Y 100 gives X 50, Y 100, Z
  // 50. A reading with y 0 and Y 0 goes on to the black case below. When the result is false, *xyz
  // is left as it was.
  if (y > 0.0) {
    *xyz = lutcore::xyz_from_chromaticity({x, y}, Y);
    return true;
  }
  // Nothing measured: the instrument gives no chromaticity for it.
  if (Y != 0.0) return false;
  *xyz = {0.0, 0.0, 0.0};
  return true;
}

SensorInstrument::SensorInstrument(const std::string& step, const std::string& library, RunLog& log)
    : library_(library), calls_(std::make_unique<Calls>(library_)), log_(log) {
  // Loading is checked before the exports, because on a library that did not load every lookup
  // fails as well and would hide the real reason.
  if (!library_.loaded()) {
    throw StepFailed(step, "the sensor adapter " + library + " cannot be loaded: " + library_.error());
  }
  if (!calls_->missing().empty()) {
    throw StepFailed(step, "the sensor adapter " + library + " lacks an export: " + calls_->missing());
  }
  // A count of 0 has two causes, told apart by the last result: 0 means the list is simply empty,
  // another code that the listing itself failed.
  if (calls_->get_devices() == 0) {
    const int code = calls_->last_result();
    throw StepFailed(step, code == 0 ? "sensor: no instrument found"
                                     : failure("sensor: listing the instruments", code));
  }
  if (const int code = calls_->open(); code != 0) throw StepFailed(step, failure("sensor: opening", code));
  open_ = true;
  description_ = std::string(calls_->device_type()) + ", serial ";
  description_ += calls_->serial_number();
  if (const int code = calls_->calibrate(); code != 0) {
    throw StepFailed(step, failure("sensor " + description_ + ": calibrating for emission", code));
  }
  log_.note("sensor: " + description_ + " open, calibrated for emission spot measurement");
}

SensorInstrument::~SensorInstrument() {
  if (open_) calls_->close();
}

// The text is asked for at this moment while the code was taken earlier, so call this before going
// on to another measurement.
std::string SensorInstrument::coded(int code) const {
  const std::string text = calls_->last_error_text();
  return "code " + std::to_string(code) + " (" + (text.empty() ? "the SDK gives no text for it" : text) + ")";
}

std::string SensorInstrument::failure(const std::string& what, int code) const {
  return what + " failed with " + coded(code);
}

std::vector<lutcore::Xyz> SensorInstrument::measure(const std::string& step, Display& display,
                                                    const std::vector<lutcore::CodeTriple>& patches) {
  return measure_patch_by_patch(step, display, patches,
                                [&](const lutcore::CodeTriple& patch) { return measure_shown(step, patch); });
}

lutcore::Xyz SensorInstrument::measure_shown(const std::string& step, const lutcore::CodeTriple& patch) {
  int code = 0;
  for (int attempt = 1; attempt <= kTriggerAttempts; ++attempt) {
    code = calls_->trigger();
    if (code == 0 || code == kMeasuredWithWarning) {
      lutcore::Xyz xyz;
      const double x = calls_->x(), y = calls_->y(), Y = calls_->Y();
      // A reading that is no colour stops the step at once; only a failed trigger is repeated.
      if (!xyz_from_reading(x, y, Y, &xyz)) {
        const std::string reading = platform::format("x %g, y %g, Y %g", x, y, Y);
        throw StepFailed(step, "sensor " + description_ + ": patch " + patch_text(patch) +
                                   " read as " + reading + ", which is no colour");
      }
      if (code == kMeasuredWithWarning) {
        log_.note("sensor: patch " + patch_text(patch) + " measured with a warning, " + coded(code));
      }
      return xyz;
    }
    // The last attempt is not counted as a retry, since no trigger follows it: three failures add
    // 2 to retried_.
    if (attempt < kTriggerAttempts) {
      ++retried_;
      log_.note("sensor: patch " + patch_text(patch) + ": " + failure("the trigger", code) + "; trying again");
    }
  }
  throw StepFailed(step, failure("sensor " + description_ + ": measuring patch " + patch_text(patch) +
                                     " (" + std::to_string(kTriggerAttempts) + " triggers)",
                                 code));
}

}  // namespace calibrate
