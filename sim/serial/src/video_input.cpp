/*
 * Takes colour samples on a background thread and writes each new one to a directory. The
 * constructor starts the thread, run() samples, writes and waits out the period in a loop, and the
 * destructor stops and joins it. Both callbacks are called from that thread.
 */
#include "sim/serial/video_input.h"

#include <algorithm>

#include "sim/display_state.h"

namespace sim::serial {

uint32_t expand_to_12_bits(uint32_t code, int bits) {
  bits = std::clamp(bits, 1, 12);
  code &= (1U << bits) - 1;
  uint32_t widened = 0;
  // Repeat the code from the top down until all 12 bits are filled.
  for (int filled = 0; filled < 12; filled += bits) {
    // The last copy may stick out below bit 0 and is then shifted right: 8-bit 0xAB gives 0xAB0,
    // then 0xA, together 0xABA.
    const int shift = 12 - filled - bits;
    widened |= shift >= 0 ? code << shift : code >> -shift;
  }
  return widened;
}

ScreenArea centre_area(int width, int height) {
  const int area_width = std::max(1, width / 10);
  const int area_height = std::max(1, height / 10);
  return {(width - area_width) / 2, (height - area_height) / 2, area_width, area_height};
}

VideoInput::VideoInput(std::unique_ptr<ScreenSampler> sampler, std::string dir,
                       std::function<void(const CodeTriple&)> published,
                       std::function<void(const std::string&)> report, std::chrono::milliseconds period)
    : sampler_(std::move(sampler)),
      dir_(std::move(dir)),
      published_(std::move(published)),
      report_(std::move(report)),
      period_(period) {
  // Started in the body, after the members that run() uses have been set.
  thread_ = std::thread([this] { run(); });
}

VideoInput::~VideoInput() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void VideoInput::run() {
  std::optional<CodeTriple> published;
  std::string last_error;
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    // Unlocked during the slow work, so the destructor can set stopping_ meanwhile.
    lock.unlock();
    const std::optional<CodeTriple> patch = sampler_->sample();
    samples_.fetch_add(1);
    std::string error;
    if (patch && patch != published) {
      if (write_patch(dir_, *patch, &error)) {
        published = patch;
        if (published_) published_(*patch);
      } else if (error != last_error && report_) {
        report_(error);
      }
    }
    // A repeated error is reported once; a round without an error empties this, and the same error
    // is then reported again.
    last_error = error;
    lock.lock();
    wake_.wait_for(lock, period_, [this] { return stopping_; });
  }
}

}  // namespace sim::serial
