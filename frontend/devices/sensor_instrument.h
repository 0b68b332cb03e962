#pragma once
// The instrument through the sensor adapter (libsiltova.so), loaded as a library and used the
// way a front end uses it: the first instrument listed is opened and calibrated for emission
// spot measurement (with precision calibration); for each patch the patch is put on the
// display's screen, a measurement is triggered and its CIE x, y, Y read, which become the
// X, Y, Z (cd/m2) of the measurement files. The instrument is closed with the object.
//
// A reading is taken only when the adapter's measurement returns 0, or 13 (measured with a
// warning): then x, y, Y are that trigger's own. Any other code, whichever call of the
// measurement failed (the colour space, the trigger or the read of its result), means the
// adapter still holds the last patch's values: the patch is measured again, up to
// kTriggerAttempts times (an instrument now and then misses a reading), and a patch still
// failing stops the step with the code and the SDK's own text for it, never taking those values.
#include <memory>
#include <string>
#include <vector>

#include "devices/back_ends.h"
#include "devices/shared_library.h"
#include "run/steps.h"

namespace calibrate {

class SensorInstrument : public Instrument {
 public:
  static constexpr int kTriggerAttempts = 3;

  // Loads the adapter from `library` and opens the instrument. Throws StepFailed(step) when the
  // adapter cannot be loaded, or no instrument is found, opened or calibrated.
  SensorInstrument(const std::string& step, const std::string& library, RunLog& log);
  ~SensorInstrument() override;
  SensorInstrument(const SensorInstrument&) = delete;
  SensorInstrument& operator=(const SensorInstrument&) = delete;

  // The instrument in use: its type and serial number.
  const std::string& description() const { return description_; }

  std::vector<lutcore::Xyz> measure(const std::string& step, Display& display,
                                    const std::vector<lutcore::CodeTriple>& patches) override;

  // Triggers that were tried again so far.
  int retried_triggers() const { return retried_; }

 private:
  class Calls;

  // Measures what the screen shows now.
  lutcore::Xyz measure_shown(const std::string& step, const lutcore::CodeTriple& patch);
  // "code <n> (<the SDK's text of the last failure>)", and "<what> failed with" that.
  std::string coded(int code) const;
  std::string failure(const std::string& what, int code) const;

  SharedLibrary library_;
  std::unique_ptr<Calls> calls_;
  RunLog& log_;
  std::string description_;
  bool open_ = false;
  int retried_ = 0;
};

// X, Y, Z of a reading of CIE x, y, Y; false when it is no colour (not finite, or a
// chromaticity y of 0 with a luminance).
bool xyz_from_reading(double x, double y, double Y, lutcore::Xyz* xyz);

}  // namespace calibrate
