/*
 * Puts a patch on the simulated screen by writing its codes to the state folder, and stops the
 * step when that fails.
 */
#include "devices/state_folder_patches.h"

#include "run/steps.h"
#include "devices/simulated_devices.h"

namespace calibrate {

void StateFolderPatches::show(const std::string& step, const patch_window::Drive& drive) {
  std::string error;
  const lutcore::CodeTriple codes{double(drive.r), double(drive.g), double(drive.b)};
  if (!show_on_simulated_screen(state_dir_, codes, &error)) throw StepFailed(step, "the screen: " + error);
}

}  // namespace calibrate
