#pragma once
// Patches written to a simulated display's state folder: the screen the simulator shows and
// the simulated instrument measures.
#include <string>

#include "devices/patch_source.h"

namespace calibrate {

class StateFolderPatches : public PatchSource {
 public:
  explicit StateFolderPatches(std::string state_dir) : state_dir_(std::move(state_dir)) {}

  void show(const std::string& step, const patch_window::Drive& drive) override;
  std::string description() const override { return "the screen of " + state_dir_; }

 private:
  std::string state_dir_;
};

}  // namespace calibrate
