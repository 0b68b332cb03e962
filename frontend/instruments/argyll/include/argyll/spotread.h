#pragma once
// Measures a display through ArgyllCMS's spotread, driven over a pseudo-terminal for the whole
// run: spotread is started once in emissive mode on one instrument, answers one reading per
// measure(), and is stopped by close() or by any failure. Nothing here throws; every failure is
// a Status with a message that names spotread and says what went wrong. One handle serves one
// caller at a time.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/clock.h"

namespace argyll {

enum class Failure {
  none,
  not_open,            // measure() on a handle that is not open (never opened, closed, or failed)
  cannot_start,        // the program could not be started (not installed, not executable)
  no_instrument,       // spotread found no instrument, or none answered within the start time-out
  instrument_lost,     // the instrument stopped answering mid-run (unplugged)
  reading_failed,      // every allowed trigger of one reading failed
  calibration_needed,  // the instrument asked for calibration and the user declined or it failed
  spotread_ended,      // spotread ended on its own
  timed_out,           // spotread said nothing within the answer time-out
};

struct Status {
  Failure failure = Failure::none;
  std::string message;
  bool ok() const { return failure == Failure::none; }
};

// Absolute tristimulus values in cd/m².
struct Xyz {
  double x = 0, y = 0, z = 0;
};

struct Reading {
  Status status;
  Xyz xyz;
};

// What the instrument needs the user to do before the run goes on.
enum class UserStep {
  calibration_position,  // put the instrument in its calibration position
  measurement_position,  // put it back on the screen's patch (after a calibration)
};

// Told each user step with spotread's own text for it; returns true once the user has done it,
// false to give up (the failure is then calibration_needed).
using UserPrompt = std::function<bool(UserStep step, const std::string& spotread_text)>;

struct SpotreadOptions {
  std::string program = "spotread";  // a name looked up on PATH, or a path
  int instrument = 1;                // spotread's instrument list number (-c N)
  std::string display_type;          // spotread's -y selection; empty leaves it out
  int reading_attempts = 3;          // triggers per reading before it counts as failed
  std::chrono::milliseconds start_timeout{20000};   // to spotread's first reading prompt
  std::chrono::milliseconds answer_timeout{60000};  // to each answer once running
  std::chrono::milliseconds stop_grace{2000};       // from SIGTERM to SIGKILL
  UserPrompt user_prompt;            // none: a calibration request is declined
  platform::Clock* clock = nullptr;  // none: the system clock
};

class SpotreadInstrument {
 public:
  explicit SpotreadInstrument(SpotreadOptions options);
  ~SpotreadInstrument();  // closes
  SpotreadInstrument(const SpotreadInstrument&) = delete;
  SpotreadInstrument& operator=(const SpotreadInstrument&) = delete;

  // Starts spotread and waits for its first reading prompt, passing calibration requests on
  // to the user prompt. On failure spotread is stopped and the handle stays closed.
  Status open();
  // Triggers one reading and returns its XYZ. On failure spotread is stopped and the handle
  // is closed.
  Reading measure();
  // Asks spotread to quit, then stops it (SIGTERM, SIGKILL after the grace) and reaps it.
  void close();
  bool is_open() const;

 private:
  class Session;
  SpotreadOptions options_;
  std::unique_ptr<Session> session_;
};

}  // namespace argyll
