// Modes 4 and 5: checking and converting the user's cube files.
#include <cstring>

#include "lutcore/lut_image.h"
#include "modes.h"
#include "mode_context.h"
#include "result_codes.h"
#include "vornade/vornade.h"
#include "work_folder.h"
#include "write_results.h"

namespace zentrup {
namespace {

// A cube path as the library takes it: a 512-byte buffer, at most 511 characters, verbatim.
// A longer path does not fit: cutting it would name another file.
struct CubePath {
  explicit CubePath(const std::string& path) : fits(path.size() < sizeof text) {
    if (fits) std::memcpy(text, path.c_str(), path.size());
  }
  char text[512] = {};
  bool fits;
};

constexpr uint8_t k1DFileHas1D = 1u << 0;
constexpr uint8_t k3DFileHas3D = 1u << 3;

// The library's check of the two cube files; a path that does not fit its field is refused
// with the code of a cube file that cannot be read.
int check_cube_files(CubePath& path_1d, CubePath& path_3d, CM_Params& p) {
  if (!path_1d.fits || !path_3d.fits) return code::kCubePathUnreadable;
  p.cube_path_1d = path_1d.text;
  p.cube_path_3d = path_3d.text;
  return CM_cube_CheckFile(&p);
}

}  // namespace

int run_cube_check_mode(const ModeArgs& args) {
  CubePath path_1d(args.folder), path_3d(args.third);
  CM_Params p{};
  if (const int r = check_cube_files(path_1d, path_3d, p); r != 0) return r;
  int result = 0;
  if (!args.folder.empty() && !(p.cube_flags & k1DFileHas1D)) result = code::kNo1DTable;
  if (!args.third.empty() && !(p.cube_flags & k3DFileHas3D)) result += code::kNo3DTable;
  return result;
}

int run_cube_mode(const ModeArgs& args) {
  CubePath path_1d(args.third), path_3d(args.fourth);
  ModeContext run(args);
  const WorkFolder& folder = run.folder;
  RecordArrays& arrays = run.arrays;
  CM_Params& p = run.p;

  if (!run.read_target_info()) {
    return code::kTargetInfoMode5;
  }
  p.space_code = p.space_code == 17 ? 37 : 30;
  if (read_real_table(folder.file("Target3D.txt"), lutcore::kNodes, arrays.target3d()) !=
      ReadStatus::kOk) {
    return code::kTarget3DOpenMode5;
  }
  if (read_int_table(folder.file("3DLUT01.csv"), lutcore::kNodes, arrays.cur_lut(0)) !=
      ReadStatus::kOk) {
    return code::kLut01Open;
  }
  if (const int r = check_cube_files(path_1d, path_3d, p); r != 0) return r;
  if (const int r = CM_cube_GenL1DL3D(&p); r != 0) return r;

  if (write_binary(folder.file("Cube3DLUT.bin"), arrays.lut_image(0), lutcore::kImageBytes) !=
      WriteStatus::kOk) {
    return code::kCube3DCreate;
  }
  const WriteStatus csv =
      write_int_table(folder.file("1DLUT.csv"), lutcore::kLut1DEntries, arrays.lut1d());
  if (csv == WriteStatus::kCannotCreate) return code::kLut1DCsvCreate;
  uint8_t image_1d[lutcore::k1DImageBytes];
  lutcore::pack_1d_image(arrays.lut1d(), image_1d);
  if (write_binary(folder.file("Cube1DLUT.bin"), image_1d, sizeof image_1d) != WriteStatus::kOk) {
    return code::kCube1DCreate;
  }
  return csv == WriteStatus::kOk ? code::kOk : code::kLut1DCsvWrite;
}

}  // namespace zentrup
