#pragma once
// Time as code that waits sees it. Everything that waits or measures a time-out takes a Clock,
// so that tests drive waits with a clock of their own instead of sleeping.
#include <chrono>

namespace platform {

class Clock {
 public:
  using Duration = std::chrono::milliseconds;
  using TimePoint = std::chrono::steady_clock::time_point;

  virtual ~Clock() = default;
  virtual TimePoint now() const = 0;
  virtual void sleep_for(Duration duration) = 0;
};

// The real clock: std::chrono::steady_clock and a sleep of the calling thread.
Clock& system_clock();

// A clock for tests: time stands still until sleep_for or advance moves it; nothing sleeps.
class ManualClock : public Clock {
 public:
  TimePoint now() const override { return now_; }
  void sleep_for(Duration duration) override {
    now_ += duration;
    slept_ += duration;
  }
  void advance(Duration duration) { now_ += duration; }
  // Everything sleep_for was asked to wait, in total.
  Duration slept() const { return slept_; }

 private:
  TimePoint now_{};
  Duration slept_{0};
};

}  // namespace platform
