#pragma once
// What spotread says, as events: its prompts (which end without a new line), its result line
// and the texts it prints when it finds no instrument. Pure text handling, no I/O.
#include <optional>
#include <string>

#include "argyll/spotread.h"

namespace argyll {

enum class EventKind {
  reading_prompt,      // "... any other key to take a reading: "
  calibration_prompt,  // "... and then hit any key to continue, or hit Esc or Q to abort: "
  calibration_failed,  // "Calibration failed with ..." and its retry prompt
  retry_prompt,        // "Spot read failed ...", then "... any other key to retry:"
  result,              // " Result is XYZ: X Y Z, ..." (a whole line)
  no_instrument,       // spotread found no instrument or could not talk to it
};

// Why a reading failed, from the text before a retry prompt.
enum class ReadFailure { misread, wrong_position, communication, needs_calibration, other };

struct Event {
  EventKind kind;
  std::string text;  // spotread's lines up to the event, trimmed (a retry prompt: the lines
                     // before it, which say why; a result: its line)
  Xyz xyz;           // result only
  ReadFailure read_failure = ReadFailure::other;  // retry_prompt only
};

// Takes the first complete event off the front of `pending` (spotread's output not yet
// consumed; carriage returns ignored). Returns nothing, leaving `pending` as it was, while no
// event is complete. A result line whose three numbers do not parse comes back with NaN
// values, for the caller to count as a failed reading.
std::optional<Event> take_event(std::string& pending);

// The first and the last non-empty line of a text, trimmed, for messages.
std::string first_line(const std::string& text);
std::string last_line(const std::string& text);

}  // namespace argyll
