// Mode 1: target generation.
#include "modes.h"
#include "mode_context.h"
#include "result_codes.h"
#include "vornade/vornade.h"
#include "work_folder.h"
#include "write_results.h"

namespace zentrup {

int run_target_mode(const ModeArgs& args) {
  ModeContext run(args);
  const WorkFolder& folder = run.folder;
  RecordArrays& arrays = run.arrays;
  CM_Params& p = run.p;

  if (!run.read_target_info()) {
    return code::kTargetInfoMode1;
  }
  // Runs before any file is written, so a library error, returned unchanged, leaves earlier output
  // files as they were.
  if (const int r = CM_GenTarget(&p); r != 0) return r;
  // TargetEva.txt is attempted only once this table is written. If that second write fails, the
  // new Target3D.txt stays.
  if (const int r = write_result(
          write_real_table(folder.file("Target3D.txt"), lutcore::kNodes, arrays.target3d()),
          code::kTarget3DCreate, code::kTarget3DWrite);
      r != 0) {
    return r;
  }
  return write_result(
      write_real_table(folder.file("TargetEva.txt"), lutcore::kEvalColours, arrays.eval_target()),
      code::kTargetEvaCreate, code::kTargetEvaWrite);
}

}  // namespace zentrup
