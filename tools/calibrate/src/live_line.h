#pragma once
// The console's account of what is going on between the run's progress lines: what is travelling
// to the display and how far it is, the readings of the white balance. On a terminal it is one
// line redrawn in place (at most every kRedraw), erased before the next progress line; when the
// output is not a terminal (a log, a pipe) it is written as whole lines, at most one every
// kWholeLine, so that nothing is redrawn and the output never stays silent for long.
#include <ostream>
#include <string>

#include "platform/clock.h"

namespace calibrate {

class LiveLine {
 public:
  static constexpr platform::Clock::Duration kRedraw{100};
  static constexpr platform::Clock::Duration kWholeLine{1000};

  LiveLine(std::ostream& out, bool terminal, platform::Clock& clock) : out_(out), terminal_(terminal), clock_(clock) {}

  // Shows `text` (one line, no newline) as the state of things now. `force`: also within the
  // interval (a first or last state worth seeing).
  void show(const std::string& text, bool force = false);
  // Ends the live line: on a terminal it is erased, so that the next line starts clean.
  void clear();

 private:
  std::ostream& out_;
  const bool terminal_;
  platform::Clock& clock_;
  bool shown_ = false;  // something has been shown since the last clear
  platform::Clock::TimePoint last_{};
};

}  // namespace calibrate
