#include "devices/state_folder_patches.h"

#include "run/steps.h"
#include "sim/display_state.h"

namespace calibrate {

void StateFolderPatches::show(const std::string& step, const patch_window::Drive& drive) {
  std::string error;
  const sim::CodeTriple codes{double(drive.r), double(drive.g), double(drive.b)};
  if (!sim::write_patch(state_dir_, codes, &error)) throw StepFailed(step, "the screen: " + error);
}

}  // namespace calibrate
