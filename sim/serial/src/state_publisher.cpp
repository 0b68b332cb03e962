#include "sim/serial/state_publisher.h"

#include "sim/display_state.h"
#include "sim/serial/lut_memory.h"

namespace sim::serial {
namespace {

using Writer = bool (*)(const std::string&, std::string_view, std::string*);

// Writes the applied memory's image when it was written over the line and differs from what
// was published last.
void publish(const std::map<int, std::string>& memories, Writer write, const std::string& dir,
             std::string* published, const std::function<void(const std::string&)>& report) {
  const auto applied = memories.find(kAppliedMemory);
  if (applied == memories.end() || applied->second == *published) return;
  std::string error;
  if (write(dir, applied->second, &error)) {
    *published = applied->second;
  } else if (report) {
    report(error);
  }
}

}  // namespace

DisplayStatePublisher::DisplayStatePublisher(std::string dir,
                                             std::function<void(const std::string&)> report)
    : dir_(std::move(dir)), report_(std::move(report)) {}

void DisplayStatePublisher::operator()(const Chain& chain) {
  if (chain.displays.empty()) return;
  const Display& first = chain.displays.front();
  publish(first.lut3d_images, write_lut3d_image, dir_, &lut3d_, report_);
  publish(first.lut1d_images, write_lut1d_image, dir_, &lut1d_, report_);
}

}  // namespace sim::serial
