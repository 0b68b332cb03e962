#pragma once
// An instrument that ArgyllCMS's spotread drives (argyll/spotread.h), as the run's instrument:
// spotread is started when the object is made and kept for the whole run; for each patch the
// patch is put on the display's screen and one reading taken. A reading that fails is
// triggered again as the sensor road does (SensorInstrument::kTriggerAttempts in all). When the
// instrument asks for its calibration position, the user is told and waited for through the
// prompt given. Every failure stops the step with spotread's message; spotread is then stopped,
// never left running, and so it is when the object goes.
#include <iosfwd>
#include <string>
#include <vector>

#include "argyll/spotread.h"
#include "devices/back_ends.h"
#include "run/steps.h"

namespace calibrate {

class ArgyllInstrument : public Instrument {
 public:
  // Starts spotread with `options` (its attempts per reading set as above) and waits until it
  // is ready to read. Throws StepFailed(step) when it is not.
  ArgyllInstrument(const std::string& step, argyll::SpotreadOptions options, RunLog& log);

  std::vector<lutcore::Xyz> measure(const std::string& step, Display& display,
                                    const std::vector<lutcore::CodeTriple>& patches) override;

  // The instrument, for the run's account of its devices.
  std::string description() const;

 private:
  int number_;
  RunLog& log_;
  argyll::SpotreadInstrument spotread_;
};

// The user's side of the instrument's requests on a console: each request is written to `out`
// with spotread's own text, and the user answers on `in` with Enter once done, or q (or the end
// of the input) to stop the run. An input that is not `echoed` (not a terminal) gets its line
// end written to `out`, so that the run's output goes on on a line of its own.
argyll::UserPrompt console_user_prompt(std::istream& in, std::ostream& out, bool echoed);

}  // namespace calibrate
