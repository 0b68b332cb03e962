#pragma once
// The patch window seen by a simulated display through its video input (dispsim
// --video-input): each patch is shown in the window, then the run waits until the simulator's
// state folder says the display shows it, the window's codes widened back to 12 bits as the
// display widens them. A patch the display does not show within kReceiveLimit after the settle
// time stops the step, so that no reading is ever taken of the patch before.
#include <chrono>
#include <memory>
#include <string>

#include "devices/patch_source.h"
#include "devices/patch_window_process.h"
#include "platform/clock.h"

namespace calibrate {

class SimulatedVideoPatches : public PatchSource {
 public:
  static constexpr std::chrono::milliseconds kReceiveLimit{5000};

  SimulatedVideoPatches(std::unique_ptr<PatchWindowProcess> window, std::string state_dir,
                        platform::Clock& clock = platform::system_clock());

  void show(const std::string& step, const patch_window::Drive& drive) override;
  std::string description() const override;

 private:
  std::unique_ptr<PatchWindowProcess> window_;
  std::string state_dir_;
  platform::Clock& clock_;
};

// The drive codes a display receiving `bits` bits a channel shows for a window's drive.
patch_window::Drive received_drive(const patch_window::Drive& drive, int bits);

// The area of the X screen a simulated display looks at: the middle of the patch window given
// a geometry (as dispsim's --video-area takes it); empty: dispsim's own, the middle of the screen.
std::string simulated_video_area(const patch_window::Settings& settings);

}  // namespace calibrate
