#include "record_arrays.h"

namespace zentrup {

using lutcore::kEvalColours;
using lutcore::kNodes;

RecordArrays::RecordArrays()
    : luts_(static_cast<size_t>(24) * 3 * kNodes),
      spare_(3),
      lut1d_(3 * lutcore::kLut1DEntries),
      images_(20 * lutcore::kImageBytes),
      target3d_(3 * kNodes),
      // A LUT pass reads 125 test colours, an evaluation 69: room for either.
      meas_initial_(3 * lutcore::kTestColours),
      meas_current_(3 * lutcore::kTestColours),
      eval_target_(3 * kEvalColours),
      delta_e_(kEvalColours),
      judge_ok_(kEvalColours) {}

void RecordArrays::attach_all(CM_Params& p) {
  for (int i = 0; i < 4; ++i) {
    p.cur_lut[i] = &cur_lut(i)[0][0];
    p.out_lut[i] = &out_lut(i)[0][0];
    p.lut_image[i] = lut_image(i);
  }
  for (int i = 0; i < 16; ++i) {
    p.opt_lut[i] = &opt_lut(i)[0][0];
    p.opt_image[i] = opt_image(i);
  }
  p.opt_spare[0] = spare_.data();  // never used by the library, but must be present
  p.lut1d = &lut1d()[0][0];
  p.target3d = &target3d()[0][0];
  p.meas_initial = &meas_initial()[0][0];
  p.meas_current = &meas_current()[0][0];
  p.eval_target = &eval_target()[0][0];
  p.delta_e = delta_e();
  p.judge_ok = judge_ok();
}

}  // namespace zentrup
