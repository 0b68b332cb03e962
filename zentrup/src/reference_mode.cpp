// Mode 6: the stored reference LUTs turned into the display's LUT and option images.
#include "lutcore/lut_image.h"
#include "modes.h"
#include "mode_context.h"
#include "platform/format.h"
#include "result_codes.h"
#include "vornade/vornade.h"
#include "work_folder.h"
#include "write_results.h"

namespace zentrup {

// The record's LUT images serve as input and output here: the two stored files go into images 0
// and 3, CM_GenL3D runs on the record, and the same two images are then written out, followed by
// the sixteen option images.
int run_reference_mode(const ModeArgs& args) {
  ModeContext run(args);
  const WorkFolder& folder = run.folder;
  RecordArrays& arrays = run.arrays;
  CM_Params& p = run.p;

  if (!run.read_target_info()) {
    return code::kTargetInfoMode6;
  }
  // Set after read_target_info, so that 18 holds whatever space code the file gives.
  p.space_code = 18;
  if (read_binary(folder.file("Rec2020.bin"), arrays.lut_image(0), lutcore::kImageBytes) !=
      ReadStatus::kOk) {
    return code::kRec2020Open;
  }
  if (read_binary(folder.file("sRGB.bin"), arrays.lut_image(3), lutcore::kImageBytes) !=
      ReadStatus::kOk) {
    return code::kSrgbOpen;
  }
  if (const int r = CM_GenL3D(&p); r != 0) return r;
  if (write_binary(folder.file("3DLUT01.bin"), arrays.lut_image(0), lutcore::kImageBytes) !=
          WriteStatus::kOk ||
      write_binary(folder.file("3DLUT04.bin"), arrays.lut_image(3), lutcore::kImageBytes) !=
          WriteStatus::kOk) {
    return code::kReferenceImageCreate;
  }
  // Names run from Option3DLUT00.bin to Option3DLUT15.bin. A failure ends the loop and leaves the
  // files already written in place.
  for (int j = 0; j < 16; ++j) {
    if (write_binary(folder.file(platform::format("Option3DLUT%02d.bin", j)), arrays.opt_image(j),
                     lutcore::kImageBytes) != WriteStatus::kOk) {
      return code::kOptionImageCreate;
    }
  }
  return code::kOk;
}

}  // namespace zentrup
