#pragma once
// A transfer of the transfer program shown on the console's live line as it goes: what travels,
// the frames done of the total (the program's progress lines, "frame <k> of <n>") and the time
// left, estimated from the frames so far.
#include <optional>
#include <string>

#include "run/child_process.h"
#include "report/live_line.h"
#include "platform/clock.h"

namespace calibrate {

class TransferWatch : public ChildWatcher {
 public:
  // `what`: the line's text before the figures, e.g. "[pass 1] sending 3DLUT01.bin to memory 0".
  TransferWatch(LiveLine& live, std::string what, platform::Clock& clock);

  void line(const std::string& text) override;
  void tick() override { show(false); }

  // The line as it stands now.
  std::string text() const;

 private:
  void show(bool force);

  LiveLine& live_;
  std::string what_;
  platform::Clock& clock_;
  platform::Clock::TimePoint start_;
  size_t done_ = 0, total_ = 0;
  std::optional<platform::Clock::TimePoint> first_at_;  // when the first frame was reported
  size_t first_done_ = 0;
};

}  // namespace calibrate
