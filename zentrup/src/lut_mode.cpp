// Mode 2: LUT generation from the measured test colours.
#include <climits>

#include "lutcore/lut_image.h"
#include "modes.h"
#include "mode_context.h"
#include "platform/format.h"
#include "result_codes.h"
#include "vornade/vornade.h"
#include "work_folder.h"
#include "write_results.h"

namespace zentrup {
namespace {

// Folds "cannot open" and "malformed" into one failure, so each file has a single result code for
// both.
bool read_ok(ReadStatus s) { return s == ReadStatus::kOk; }

}  // namespace

// Count 0 is the first pass, working from the initial measurement alone; later passes also need
// the current measurement and the four current LUTs. All inputs are read before CM_GenL3D runs,
// and LUT files are written only after it succeeds.
int run_lut_mode(const ModeArgs& args) {
  // Zero does without Target3D.txt, any other value needs it, and only a positive one writes the
  // option images. So -1 reads the targets but writes no option images.
  const int option_switch = parse_int(args.third.c_str());
  const int count = parse_int(args.fourth.c_str());
  // The copies are numbered count + 1, which must be a count too.
  if (count < 0 || count == INT_MAX) return code::kCountOutOfRange;
  ModeContext run(args);
  const WorkFolder& folder = run.folder;
  RecordArrays& arrays = run.arrays;
  CM_Params& p = run.p;

  // The pass's own copy of its measurement: when it cannot be made, no older copy may stand
  // in for it.
  const std::string measurement_copy = count == 0
                                           ? "MeasureAdjustColor_initial.csv"
                                           : platform::format("MeasureAdjustColor_Count%d.csv", count + 1);
  if (folder.copy("MeasureAdjustColor.csv", measurement_copy) != WriteStatus::kOk) {
    return count == 0 ? code::kMeasureInitialOpen : code::kMeasureCurrentOpen;
  }
  // At count 0 this reads the copy made just above; at later counts it reads the file an earlier
  // pass left, which this pass does not overwrite.
  if (!read_ok(read_real_table(folder.file("MeasureAdjustColor_initial.csv"),
                               lutcore::kTestColours, arrays.meas_initial()))) {
    return code::kMeasureInitialOpen;
  }
  if (count >= 1 && !read_ok(read_real_table(folder.file("MeasureAdjustColor.csv"),
                                             lutcore::kTestColours, arrays.meas_current()))) {
    return code::kMeasureCurrentOpen;
  }
  if (option_switch != 0 &&
      !read_ok(read_real_table(folder.file("Target3D.txt"), lutcore::kNodes, arrays.target3d()))) {
    return code::kTarget3DOpen;
  }
  if (count >= 1) {
    // These are the names this pass writes its own LUTs to further down, so they must be read
    // before that.
    for (int k = 0; k < 4; ++k) {
      if (!read_ok(read_int_table(folder.file(platform::format("3DLUT%02d.csv", k + 1)), lutcore::kNodes,
                                  arrays.cur_lut(k)))) {
        return code::kCurrentLutOpen;
      }
    }
  }
  if (!run.read_target_info()) {
    return code::kTargetInfoMode2;
  }
  // Here the field is an input that tells a first pass (-1) from a later one (0); mode 3 reads the
  // same field as the verdict.
  p.pass_flag = count == 0 ? -1 : 0;

  if (const int r = CM_GenL3D(&p); r != 0) return r;

  for (int k = 0; k < 4; ++k) {
    if (write_binary(folder.file(platform::format("3DLUT%02d.bin", k + 1)), arrays.lut_image(k),
                     lutcore::kImageBytes) != WriteStatus::kOk) {
      return code::kImageCreate;
    }
  }
  if (option_switch > 0) {
    // Option images are numbered from 00 to 15, unlike the main LUTs, where index 0 becomes
    // "3DLUT01".
    for (int j = 0; j < 16; ++j) {
      if (write_binary(folder.file(platform::format("Option3DLUT%02d.bin", j)), arrays.opt_image(j),
                       lutcore::kImageBytes) != WriteStatus::kOk) {
        return code::kImageCreate;
      }
    }
  }
  // Each CSV is written before it is copied, because the copy is taken from the file. The plain
  // name is the next pass's input and will be overwritten, while the numbered one keeps this pass:
  // count 0 gives "3DLUT01_count1.csv". A failure returns at once and leaves the files already
  // written in place.
  for (int k = 0; k < 4; ++k) {
    const std::string name = platform::format("3DLUT%02d.csv", k + 1);
    if (const int r = write_result(
            write_int_table(folder.file(name), lutcore::kNodes, arrays.out_lut(k)),
            code::kLutCsvCreate, code::kLutCsvWrite);
        r != 0) {
      return r;
    }
    const std::string copy = platform::format("3DLUT%02d_count%d.csv", k + 1, count + 1);
    if (const int r = write_result(folder.copy(name, copy), code::kLutCsvCreate, code::kLutCsvWrite);
        r != 0) {
      return r;
    }
  }
  return code::kOk;
}

}  // namespace zentrup
