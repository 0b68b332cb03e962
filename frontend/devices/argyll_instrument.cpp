/*
 * Adapts a spotread process to the run's instrument interface. Construction opens it and waits for
 * the outcome, and measuring hands a reading callback to the shared patch loop, which pairs each
 * patch with one reading. Failure statuses from spotread become StepFailed exceptions carrying its
 * message, and the console prompt built here is the route by which spotread's requests reach the
 * user.
 */
#include "devices/argyll_instrument.h"

#include <istream>
#include <ostream>

#include "devices/patch_by_patch.h"
#include "devices/sensor_instrument.h"

namespace calibrate {
namespace {

// Takes the options by value and overwrites any attempt count the caller set, so both instrument
// roads retry equally often.
argyll::SpotreadOptions with_reading_attempts(argyll::SpotreadOptions options) {
  options.reading_attempts = SensorInstrument::kTriggerAttempts;
  return options;
}

// A text of several lines as one, its runs of blanks and line ends as single spaces.
std::string one_line(const std::string& text) {
  // Leading blanks are dropped because the line is still empty, and a trailing one is removed at
  // the end: " place it\n\n on white " becomes "place it on white".
  std::string line;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
    if (!blank) {
      line += c;
    } else if (!line.empty() && line.back() != ' ') {
      line += ' ';
    }
  }
  if (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace

// The number is copied before the options are moved into spotread_; this depends on number_ being
// declared first in the class.
ArgyllInstrument::ArgyllInstrument(const std::string& step, argyll::SpotreadOptions options, RunLog& log)
    : number_(options.instrument), log_(log), spotread_(with_reading_attempts(std::move(options))) {
  log_.note("starting spotread for " + description());
  // If opening fails, the throw leaves the constructor with spotread_ already built, so its
  // destructor still runs.
  const argyll::Status status = spotread_.open();
  if (!status.ok()) throw StepFailed(step, status.message);
  log_.note("spotread is ready to read with " + description());
}

std::string ArgyllInstrument::description() const {
  return "instrument " + std::to_string(number_) + " of ArgyllCMS's spotread";
}

std::vector<lutcore::Xyz> ArgyllInstrument::measure(const std::string& step, Display& display,
                                                    const std::vector<lutcore::CodeTriple>& patches) {
  // The callback ignores the patch's codes, since showing the patch is the loop's part. A throw
  // from it ends the whole series, and no partial list is returned.
  return measure_patch_by_patch(step, display, patches, [&](const lutcore::CodeTriple&) {
    const argyll::Reading reading = spotread_.measure();
    if (!reading.status.ok()) {
      log_.note(reading.status.message);
      throw StepFailed(step, reading.status.message);
    }
    return lutcore::Xyz{reading.xyz.x, reading.xyz.y, reading.xyz.z};
  });
}

// The returned prompt keeps references to both streams, so they must outlive it.
argyll::UserPrompt console_user_prompt(std::istream& in, std::ostream& out, bool echoed) {
  return [&in, &out, echoed](argyll::UserStep step, const std::string& spotread_text) {
    out << "\ninstrument: "
        << (step == argyll::UserStep::calibration_position ? "put the instrument in its calibration position"
                                                           : "put the instrument back on the patch on the screen")
        << "\ninstrument: spotread says: " << one_line(spotread_text)
        << "\ninstrument: press Enter when done, or q and Enter to stop the run: " << std::flush;
    std::string answer;
    // End of input counts as a refusal, so a run without a user stops instead of waiting. Any line
    // other than a lone q or Q, an empty one included, means done.
    const bool answered = static_cast<bool>(std::getline(in, answer));
    if (!echoed) out << "\n";
    if (!answered) return false;
    return answer != "q" && answer != "Q";
  };
}

}  // namespace calibrate
