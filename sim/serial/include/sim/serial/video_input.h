#pragma once
// The display's video input: the picture it receives, taken from a real X screen. The display
// samples an area of the screen (the centre, or a given rectangle) continuously, expands the
// received codes to its 12-bit drive codes and publishes the patch it shows to the
// display-state folder ("Patch.txt" of sim/display_state.h) whenever it changed, as the state
// publisher does with what arrives over the control line.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "sim/measurement.h"

namespace sim::serial {

// A received code of `bits` bits (1..12) as a 12-bit drive code, the way a display widens its
// input: the code's bits repeated below it, so that 0 stays 0, the top code becomes 4095 and the
// codes in between spread evenly. 8 bits: c * 16 + c / 16 (0x80 -> 0x808 = 2056, 0xff -> 4095);
// 10 bits: c * 4 + c / 256.
uint32_t expand_to_12_bits(uint32_t code, int bits);

struct ScreenArea {
  int x = 0, y = 0, width = 0, height = 0;
};

// The centre area of a screen: centred, each side a tenth of the screen's (at least a pixel), so
// that it lies well inside a centred patch of a tenth of the screen's area.
ScreenArea centre_area(int width, int height);

// One look at the screen: the mean drive code (12-bit, rounded) of the area's pixels.
class ScreenSampler {
 public:
  virtual ~ScreenSampler() = default;
  // None when the screen could not be read this time.
  virtual std::optional<CodeTriple> sample() = 0;
};

// Screen 0 of an X display (`name` as DISPLAY takes it, e.g. ":5"). Null, with `*error`, when the
// display cannot be opened or the area (default: the centre area) does not lie on the screen.
std::unique_ptr<ScreenSampler> open_x_screen(const std::string& name, const std::optional<ScreenArea>& area,
                                             std::string* error);

// Samples the screen on a thread of its own every `period` until destroyed, and publishes each
// new patch to the folder `dir`. `published` hears of each patch once it is in the folder,
// `report` of a patch that could not be published (once per reason, not at every sample); both
// are called on the sampling thread.
class VideoInput {
 public:
  static constexpr std::chrono::milliseconds kPeriod{5};  // 200 looks a second

  VideoInput(std::unique_ptr<ScreenSampler> sampler, std::string dir,
             std::function<void(const CodeTriple&)> published,
             std::function<void(const std::string&)> report,
             std::chrono::milliseconds period = kPeriod);
  ~VideoInput();
  VideoInput(const VideoInput&) = delete;
  VideoInput& operator=(const VideoInput&) = delete;

  // Samples taken so far.
  uint64_t samples() const { return samples_.load(); }

 private:
  void run();

  std::unique_ptr<ScreenSampler> sampler_;
  std::string dir_;
  std::function<void(const CodeTriple&)> published_;
  std::function<void(const std::string&)> report_;
  std::chrono::milliseconds period_;
  std::atomic<uint64_t> samples_{0};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace sim::serial
