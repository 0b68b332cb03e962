/*
 * Writes the picture state of a chain's first display to a directory, item by item, whenever it is
 * called with the chain. operator() looks up each value in the display's maps and gives it to
 * publish_changed() with a lambda that does the writing. The publisher remembers the last value
 * written for each item, so calls that change nothing write nothing.
 */
#include "sim/serial/state_publisher.h"

#include <algorithm>
#include <vector>

#include "sim/display_state.h"
#include "formats/lut_files.h"
#include "sim/serial/lut_memory.h"

namespace sim::serial {
namespace {

using Writer = bool (*)(const std::string&, std::string_view, std::string*);
using Report = std::function<void(const std::string&)>;

constexpr int kBrightnessSteps = 100;

// Publishes `value` with `write` when it differs from what was published last.
template <typename T, typename Write>
void publish_changed(const T& value, std::optional<T>* published, Write write, const Report& report) {
  // An empty optional differs from every value, so the first call writes even a default. After a
  // failed write the old value stays, and the next call tries again.
  if (*published == value) return;
  std::string error;
  if (write(&error)) {
    *published = value;
  } else if (report) {
    report(error);
  }
}

// Publishes the applied memory's image when it was written over the line and differs from what
// was published last.
void publish_image(const std::map<int, std::string>& memories, Writer write, const std::string& dir,
                   std::optional<std::string>* published, const Report& report) {
  const auto applied = memories.find(kAppliedMemory);
  if (applied == memories.end()) return;
  const std::string& image = applied->second;
  publish_changed(image, published, [&](std::string* error) { return write(dir, image, error); },
                  report);
}

// Uses find() because the display is const and operator[] would insert a missing code.
int number(const Display& display, const char* code, int otherwise) {
  const auto found = display.numbers.find(code);
  return found == display.numbers.end() ? otherwise : found->second;
}

// The white-balance data in use: the image of the white-balance memory under the preset
// "user"; empty for none.
std::string white_balance_in_use(const Display& display) {
  if (number(display, "CTMP", 0) != kUserWhiteBalance) return {};
  const auto held = display.lut1d_images.find(kWhiteBalanceMemory);
  return held == display.lut1d_images.end() ? std::string() : held->second;
}

}  // namespace

double backlight_of_brightness(int brightness) {
  // Brightness 0 is raised to 1, so the backlight never reaches zero: 0 and 1 both give 0.01, 50
  // gives 0.5, and values above 100 give 1.0.
  return static_cast<double>(std::clamp(brightness, 1, kBrightnessSteps)) / kBrightnessSteps;
}

DisplayStatePublisher::DisplayStatePublisher(std::string dir, Report report)
    : dir_(std::move(dir)), report_(std::move(report)) {}

void DisplayStatePublisher::operator()(const Chain& chain) {
  if (chain.displays.empty()) return;
  const Display& first = chain.displays.front();
  publish_image(first.lut3d_images, write_lut3d_image, dir_, &lut3d_, report_);
  publish_image(first.lut1d_images, write_lut1d_image, dir_, &lut1d_, report_);

  // A display without this setting counts as on, and below as fully bright.
  const int power = number(first, "POWR", 1);
  publish_changed(power, &power_, [&](std::string* error) { return write_power(dir_, power != 0, error); },
                  report_);
  const int brightness = number(first, "VLMP", kBrightnessSteps);
  publish_changed(brightness, &brightness_,
                  [&](std::string* error) { return write_backlight(dir_, backlight_of_brightness(brightness), error); },
                  report_);
  const std::string table = white_balance_in_use(first);
  publish_changed(table, &white_balance_,
                  [&](std::string* error) {
                    // Empty means another preset is in use or no image is held. As nothing is
                    // remembered at first, the first call clears the item too, whatever the
                    // directory held before.
                    if (table.empty()) return clear_state_item(dir_, StateItem::kWhiteBalance, error);
                    std::vector<LutEntry> entries;
                    return formats::parse_lut1d_image(table, &entries, error) && write_white_balance(dir_, entries, error);
                  },
                  report_);
}

}  // namespace sim::serial
