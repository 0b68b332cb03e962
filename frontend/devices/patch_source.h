#pragma once
// The patch source: what puts a run's patch on the screen of the display it calibrates. The
// display's control line and the instrument are the other two devices of the run
// (back_ends.h); a display shows its patches through one of these:
//
// - the simulated display's state folder ("Patch.txt"), which the simulator shows and the
//   simulated instrument measures (state_folder_patches.h);
// - the patch window on an X screen, which the display receives through its video input
//   (patch_window_process.h).
#include <string>

#include "patch_window/output_codes.h"

namespace calibrate {

class PatchSource {
 public:
  virtual ~PatchSource() = default;

  // Puts the patch of drive codes (each 0..4095) on the screen; when it returns, the patch is
  // there to be measured. Throws StepFailed(step) when it cannot be shown.
  virtual void show(const std::string& step, const patch_window::Drive& drive) = 0;

  // Where the patches are shown, for the run's account of its devices.
  virtual std::string description() const = 0;
};

}  // namespace calibrate
