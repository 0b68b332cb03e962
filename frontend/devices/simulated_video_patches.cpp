/*
 * Shows a patch in the window, then polls the display's state folder until the codes there equal
 * the ones the window's bit depth should produce. received_drive works out those codes, and the
 * wait ends in a match, a failed read or the time limit.
 */
#include "devices/simulated_video_patches.h"

#include "sim/display_state.h"
#include "sim/serial/video_input.h"

namespace calibrate {
namespace {

// The pause between two looks at the state, which allows about a thousand looks within the limit
// of 5000 ms.
constexpr std::chrono::milliseconds kLook{5};

// A patch of the display's state (whole codes 0..4095) as the window's drive.
patch_window::Drive as_drive(const lutcore::CodeTriple& codes) {
  return {static_cast<uint32_t>(codes[0]), static_cast<uint32_t>(codes[1]), static_cast<uint32_t>(codes[2])};
}

}  // namespace

// Narrowing to the window's bits and widening again can change a code, so the display's state has
// to be compared with this result and not with the drive itself.
patch_window::Drive received_drive(const patch_window::Drive& drive, int bits) {
  const auto received = [bits](uint32_t d) {
    return sim::serial::expand_to_12_bits(patch_window::output_code(d, bits), bits);
  };
  return {received(drive.r), received(drive.g), received(drive.b)};
}

std::string simulated_video_area(const patch_window::Settings& settings) {
  if (!settings.window) return "";
  const patch_window::Rect& w = *settings.window;
  // The centre is worked out within the window, so the window's own position is added below: a
  // window at x 100 with a.x of 40 gives 140.
  const sim::serial::ScreenArea a = sim::serial::centre_area(w.width, w.height);
  return std::to_string(w.x + a.x) + "," + std::to_string(w.y + a.y) + "," + std::to_string(a.width) + "," +
         std::to_string(a.height);
}

SimulatedVideoPatches::SimulatedVideoPatches(std::unique_ptr<PatchWindowProcess> window, std::string state_dir,
                                             platform::Clock& clock)
    : window_(std::move(window)), state_dir_(std::move(state_dir)), clock_(clock) {}

std::string SimulatedVideoPatches::description() const {
  return window_->description() + ", received by the simulated display's video input";
}

void SimulatedVideoPatches::show(const std::string& step, const patch_window::Drive& drive) {
  window_->show(step, drive);
  const patch_window::Drive expected = received_drive(drive, window_->info().bits);
  const lutcore::CodeTriple wanted{double(expected.r), double(expected.g), double(expected.b)};
  const auto deadline = clock_.now() + kReceiveLimit;
  sim::DisplayState state;
  std::string error;
  for (;;) {
    // A state that cannot be read ends the step at once and is not tried again.
    if (!sim::read_display_state(state_dir_, &state, &error)) throw StepFailed(step, error);
    if (state.patch == wanted) return;
    // The clock is checked after the look, so a patch that arrives during the last pause still
    // counts.
    if (clock_.now() >= deadline) break;
    clock_.sleep_for(kLook);
  }
  throw StepFailed(step, "the simulated display's video input shows " +
                             patch_window::drive_text(as_drive(state.patch)) + ", not " +
                             patch_window::drive_text(expected) + " of the window's patch " +
                             patch_window::drive_text(drive) + " after " +
                             std::to_string(kReceiveLimit.count()) + " ms");
}

}  // namespace calibrate
