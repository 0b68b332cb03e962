#include "devices/transfer_watch.h"

#include <cstdio>

#include "report/text_format.h"

namespace calibrate {
namespace {

double seconds_between(platform::Clock::TimePoint from, platform::Clock::TimePoint to) {
  return std::chrono::duration<double>(to - from).count();
}

}  // namespace

TransferWatch::TransferWatch(LiveLine& live, std::string what, platform::Clock& clock)
    : live_(live), what_(std::move(what)), clock_(clock), start_(clock.now()) {
  show(true);
}

void TransferWatch::line(const std::string& text) {
  unsigned long long done = 0, total = 0;
  char rest = 0;
  if (std::sscanf(text.c_str(), "frame %llu of %llu%c", &done, &total, &rest) != 2 || done > total) return;
  const bool first = !first_at_;
  if (first) {
    first_at_ = clock_.now();
    first_done_ = done;
  }
  done_ = done;
  total_ = total;
  show(first || done == total);
}

std::string TransferWatch::text() const {
  const platform::Clock::TimePoint now = clock_.now();
  if (!first_at_) return what_ + ": starting, " + fixed(seconds_between(start_, now), 1) + " s";
  std::string text = what_ + ": frame " + std::to_string(done_) + " of " + std::to_string(total_);
  if (done_ > first_done_ && done_ < total_) {
    const double per_frame = seconds_between(*first_at_, now) / static_cast<double>(done_ - first_done_);
    text += ", " + fixed(per_frame * static_cast<double>(total_ - done_), 1) + " s left";
  }
  return text;
}

void TransferWatch::show(bool force) { live_.show(text(), force); }

}  // namespace calibrate
