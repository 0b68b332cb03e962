#include "report/live_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace calibrate {
namespace {

constexpr char kEraseLine[] = "\r\x1b[K";  // back to the start of the line, and clear it

}  // namespace

ConsoleShape standard_output_shape() {
  ConsoleShape shape;
  shape.terminal = ::isatty(STDOUT_FILENO) == 1;
  winsize size{};
  if (shape.terminal && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0) shape.columns = size.ws_col;
  return shape;
}

void LiveLine::show(const std::string& text, bool force) {
  const platform::Clock::TimePoint now = clock_.now();
  if (shown_ && !force && now - last_ < (shape_.terminal ? kRedraw : kWholeLine)) return;
  if (shape_.terminal) {
    // One column is left free: a line that fills the last one wraps on some terminals.
    const size_t room = shape_.columns > 1 ? shape_.columns - 1 : text.size();
    out_ << kEraseLine << text.substr(0, room) << std::flush;
  } else {
    out_ << text << std::endl;
  }
  shown_ = true;
  last_ = now;
}

void LiveLine::clear() {
  if (shown_ && shape_.terminal) out_ << kEraseLine << std::flush;
  shown_ = false;
}

}  // namespace calibrate
