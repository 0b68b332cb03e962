#include "live_line.h"

namespace calibrate {
namespace {

constexpr char kEraseLine[] = "\r\x1b[K";  // back to the start of the line, and clear it

}  // namespace

void LiveLine::show(const std::string& text, bool force) {
  const platform::Clock::TimePoint now = clock_.now();
  if (shown_ && !force && now - last_ < (terminal_ ? kRedraw : kWholeLine)) return;
  if (terminal_) {
    out_ << kEraseLine << text << std::flush;
  } else {
    out_ << text << std::endl;
  }
  shown_ = true;
  last_ = now;
}

void LiveLine::clear() {
  if (shown_ && terminal_) out_ << kEraseLine << std::flush;
  shown_ = false;
}

}  // namespace calibrate
