#include "platform/clock.h"

#include <thread>

namespace platform {
namespace {

class SystemClock final : public Clock {
 public:
  TimePoint now() const override { return std::chrono::steady_clock::now(); }
  void sleep_for(Duration duration) override { std::this_thread::sleep_for(duration); }
};

}  // namespace

Clock& system_clock() {
  static SystemClock clock;  // stateless; one instance serves every caller
  return clock;
}

}  // namespace platform
