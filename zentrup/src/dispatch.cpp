/*
 * Hands a mode number to its function and passes the result code back unchanged; text that is no
 * number arrives as 0 and gets kUnknownMode.
 */
#include "modes.h"
#include "result_codes.h"

namespace zentrup {

int run_mode(int mode, const ModeArgs& args) {
  switch (mode) {
    case 1: return run_target_mode(args);
    case 2: return run_lut_mode(args);
    case 3: return run_judge_mode(args);
    case 4: return run_cube_check_mode(args);
    case 5: return run_cube_mode(args);
    case 6: return run_reference_mode(args);
    default: return code::kUnknownMode;
  }
}

}  // namespace zentrup
