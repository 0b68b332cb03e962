#pragma once
// How an instrument of the device road measures a patch list: one patch at a time, put on the
// display's screen and then read.
#include <string>
#include <vector>

#include "devices/back_ends.h"

namespace calibrate {

// `read_shown(patch)` reads what the screen shows once `patch` is on it.
template <typename ReadShown>
std::vector<lutcore::Xyz> measure_patch_by_patch(const std::string& step, Display& display,
                                                 const std::vector<lutcore::CodeTriple>& patches,
                                                 ReadShown read_shown) {
  std::vector<lutcore::Xyz> colours;
  colours.reserve(patches.size());
  for (const lutcore::CodeTriple& patch : patches) {
    display.show_patch(step, patch);
    colours.push_back(read_shown(patch));
  }
  return colours;
}

}  // namespace calibrate
