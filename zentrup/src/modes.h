#pragma once
// The six modes of the driver: each reads its working-folder files, calls one entry point of
// the calibration library, writes the results and returns one result code.
#include <string>

namespace zentrup {

class WorkFolder;

struct ModeArgs {
  std::string folder;       // position 2 (mode 4: the 1D cube path)
  std::string third;        // position 3
  std::string fourth;       // position 4
  std::string data_folder;  // the library's data folder (ends in '/')
};

int run_target_mode(const ModeArgs& args);      // 1
int run_lut_mode(const ModeArgs& args);         // 2
int run_judge_mode(const ModeArgs& args);       // 3
int run_cube_check_mode(const ModeArgs& args);  // 4
int run_cube_mode(const ModeArgs& args);        // 5
int run_reference_mode(const ModeArgs& args);   // 6

// Dispatches on the mode number; an unknown mode gives -9998 and touches nothing.
int run_mode(int mode, const ModeArgs& args);

}  // namespace zentrup
