// Mode 3: judgement of the measured evaluation colours.
#include "modes.h"
#include "mode_context.h"
#include "platform/format.h"
#include "result_codes.h"
#include "vornade/vornade.h"
#include "work_folder.h"
#include "write_results.h"

namespace zentrup {

int run_judge_mode(const ModeArgs& args) {
  // Used only to number the output files: "3" gives "JudgeResult_count3.csv". A missing argument
  // counts as 0.
  const int count = parse_int(args.third.c_str());
  ModeContext run(args);
  const WorkFolder& folder = run.folder;
  RecordArrays& arrays = run.arrays;
  CM_Params& p = run.p;

  if (!run.read_target_info()) {
    return code::kTargetInfoMode3;
  }
  // Has to stand between read_target_info, which fills the record, and CM_Evaluate, which works
  // from it.
  if (p.space_code == 0) p.space_code = 2;  // the standard set is judged against space 2
  if (read_real_table(folder.file("MeasureJudgeColor.csv"), lutcore::kEvalColours,
                      arrays.meas_current()) != ReadStatus::kOk) {
    return code::kMeasureJudgeOpen;
  }
  if (read_real_table(folder.file("TargetEva.txt"), lutcore::kEvalColours,
                      arrays.eval_target()) != ReadStatus::kOk) {
    return code::kTargetEvaOpen;
  }
  // A library error returns before anything is written, so the folder gains no result file from a
  // failed evaluation.
  if (const int r = CM_Evaluate(&p); r != 0) return r;
  if (const int r = write_result(
          write_judge_result(folder.file(platform::format("JudgeResult_count%d.csv", count)),
                             arrays.delta_e()),
          code::kJudgeResultCreate, code::kJudgeResultWrite);
      r != 0) {
    return r;
  }
  if (folder.copy("MeasureJudgeColor.csv", platform::format("MeasureJudgeColor_count%d.csv", count)) !=
      WriteStatus::kOk) {
    return code::kMeasureJudgeOpen;
  }
  // The verdict comes last, so a failed judgement still leaves its dE list and the numbered copy
  // of its measurement.
  return p.pass_flag == 1 ? code::kOk : code::kJudgeVerdictFail;
}

}  // namespace zentrup
