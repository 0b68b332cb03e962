#pragma once
// The console's account of what is going on between the run's progress lines: what is travelling
// to the display and how far it is, the readings of the white balance. On a terminal it is one
// line redrawn in place (at most every kRedraw), erased before the next progress line; when the
// output is not a terminal (a log, a pipe) it is written as whole lines, at most one every
// kWholeLine, so that nothing is redrawn and the output never stays silent for long.
#include <cstddef>
#include <ostream>
#include <string>

#include "platform/clock.h"

namespace calibrate {

// Where the console goes: a terminal (of `columns` columns, 0 when unknown) or not.
struct ConsoleShape {
  bool terminal = false;
  size_t columns = 0;
};

// The shape of standard output.
ConsoleShape standard_output_shape();

class LiveLine {
 public:
  static constexpr platform::Clock::Duration kRedraw{100};
  static constexpr platform::Clock::Duration kWholeLine{1000};

  LiveLine(std::ostream& out, ConsoleShape shape, platform::Clock& clock) : out_(out), shape_(shape), clock_(clock) {}

  // Shows `text` (one line, no newline) as the state of things now; on a terminal cut to its
  // width, so that it never wraps onto a second line that no redraw would erase. `force`: also
  // within the interval (a first or last state worth seeing).
  void show(const std::string& text, bool force = false);
  // Ends the live line: on a terminal it is erased, so that the next line starts clean.
  void clear();

 private:
  std::ostream& out_;
  const ConsoleShape shape_;
  platform::Clock& clock_;
  bool shown_ = false;  // something has been shown since the last clear
  platform::Clock::TimePoint last_{};
};

}  // namespace calibrate
