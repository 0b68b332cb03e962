/*
 * Turns the transfer program's progress lines into the text of the live line. line() stores the
 * counts, text() works out the wording and the time left from them and the clock, and show() hands
 * the result on. Showing is forced for the opening text, the first count and the final one.
 */
#include "devices/transfer_watch.h"

#include <optional>
#include <string_view>

#include "platform/number_text.h"
#include "report/text_format.h"

namespace calibrate {
namespace {

double seconds_between(platform::Clock::TimePoint from, platform::Clock::TimePoint to) {
  return std::chrono::duration<double>(to - from).count();
}

struct FrameCount {
  uint64_t done;
  uint64_t total;
};

// "frame N of M", as the transfer program writes it; none for any other line.
std::optional<FrameCount> frame_count(std::string_view text) {
  constexpr std::string_view kFrame = "frame ", kOf = " of ";
  if (text.substr(0, kFrame.size()) != kFrame) return std::nullopt;
  text.remove_prefix(kFrame.size());
  const size_t of = text.find(kOf);
  if (of == std::string_view::npos) return std::nullopt;
  const std::optional<uint64_t> done = platform::read_unsigned(text.substr(0, of));
  const std::optional<uint64_t> total = platform::read_unsigned(text.substr(of + kOf.size()));
  // A count beyond its total, such as "frame 61 of 60", is ignored like any other text, and the
  // last good count stays.
  if (!done || !total || *done > *total) return std::nullopt;
  return FrameCount{*done, *total};
}

}  // namespace

TransferWatch::TransferWatch(LiveLine& live, std::string what, platform::Clock& clock)
    : live_(live), what_(std::move(what)), clock_(clock), start_(clock.now()) {
  show(true);
}

void TransferWatch::line(const std::string& text) {
  const std::optional<FrameCount> count = frame_count(text);
  if (!count) return;
  const bool first = !first_at_;
  // The first count is the base of the estimate, so the time spent starting up does not slow the
  // computed rate.
  if (first) {
    first_at_ = clock_.now();
    first_done_ = count->done;
  }
  done_ = count->done;
  total_ = count->total;
  show(first || count->done == count->total);
}

std::string TransferWatch::text() const {
  const platform::Clock::TimePoint now = clock_.now();
  if (!first_at_) return what_ + ": starting, " + fixed(seconds_between(start_, now), 1) + " s";
  std::string text = what_ + ": frame " + std::to_string(done_) + " of " + std::to_string(total_);
  // At least one frame beyond the first count is needed, or the division below would be by zero.
  if (done_ > first_done_ && done_ < total_) {
    // With a first count of 1 and frame 11 of 60 reached 5 s later, a frame takes 0.5 s and the 49
    // left take 24.5 s. Between frames the elapsed time grows, and the estimate with it.
    const double per_frame = seconds_between(*first_at_, now) / static_cast<double>(done_ - first_done_);
    text += ", " + fixed(per_frame * static_cast<double>(total_ - done_), 1) + " s left";
  }
  return text;
}

void TransferWatch::show(bool force) { live_.show(text(), force); }

}  // namespace calibrate
