// The cube pass: CM_cube_CheckFile reports which tables the user's cube files hold;
// CM_cube_GenL1DL3D turns them, with the display's current 3D LUT and tone curve, into the
// display's 1D LUT, a new 3D LUT with its image, and the evaluation targets it should show.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "ambrex/ambrex.h"
#include "entry_check.h"
#include "entry_points.h"
#include "lutcore/eval_grid.h"
#include "lutcore/grid17.h"
#include "mirrowax/mirrowax.h"
#include "record_rows.h"
#include "settings_readers.h"

namespace vornade {
namespace {

using lutcore::kNodes;

constexpr int kCheckPoints = 128;
constexpr int kCubeTargetsCode = 30;  // the file names of the conversion: Base3D of line 1
constexpr uint8_t k1DFileHas1D = 1u << 0;
constexpr uint8_t k3DFileHas3D = 1u << 3;

// A path counts as given when it is longer than 4 characters ("a.cu" is not a cube file).
bool present(const char* path) { return path != nullptr && ::strnlen(path, 5) > 4; }

// A path as the conversion takes it; the entry check lets a null 1D path through, which names
// no file.
const char* path_text(const char* path) { return path != nullptr ? path : ""; }

int analyse(const char* path, mirrowax::Flags& flags) {
  std::string message;
  flags = {0, 0};
  const int r = Analyze_CubeFile(path, flags, message);
  return r < 0 ? r + kCheckAnalysisOffset : r;
}

int flag(const mirrowax::Flags& f, size_t i) { return f.size() > i && f[i] != 0 ? 1 : 0; }

HdrCurveSettings curve_settings(const CM_Params& p) {
  HdrCurveSettings s{};
  s.hdrType = p.hdr_curve == 0 ? -1 : (p.hdr_curve == 1 ? 1 : 0);
  s.targetLuminance = p.target_luminance;
  s.clipLuminance = p.hdr_curve == 2 ? 0.0 : p.clip_luminance;
  s.gammaExponent = p.hlg_gamma_x100 / 100.0;
  s.kneeSmooth = p.knee_smooth;
  return s;
}

// The display's tone pre-curve: identity under an HDR curve, otherwise the SDR gamma
// relative to 2.2.
mirrowax::Rows tone_pre_curve(const CM_Params& p) {
  mirrowax::Rows rows(1024, std::vector<double>(3, 0.0));
  const double exponent = (p.gamma_x100 / 100.0) / 2.2;
  for (int j = 0; j < 1024; ++j) {
    const double x = j / 1023.0;
    double v = x;
    if (p.hdr_curve == 0) v = j == 0 ? 0.0 : std::min(1.0, std::pow(x, exponent));
    rows[j] = {v, v, v};
  }
  return rows;
}

mirrowax::Rows current_3d(const CM_Params& p) {
  mirrowax::Rows rows(kNodes, std::vector<double>(3, 0.0));
  for (int n = 0; n < kNodes; ++n) {
    for (int c = 0; c < 3; ++c) rows[n][c] = p.cur_lut[0][3 * n + c] / 4095.0;
  }
  return rows;
}

mirrowax::Rows check_points() {
  mirrowax::Rows rows(kCheckPoints, std::vector<double>(3, 0.0));
  for (int k = 0; k < lutcore::kEvalColours; ++k) {
    const lutcore::Levels l = lutcore::node_levels(lutcore::kEvalGridList[k]);
    rows[k] = {l.r / 16.0, l.g / 16.0, l.b / 16.0};
  }
  return rows;
}

// Fraction of full scale to a 12-bit code, limited to 0..4095.
uint16_t to_code(double fraction) {
  if (!(fraction > 0.0)) return 0;
  return static_cast<uint16_t>(std::min(4095.0, std::floor(fraction * 4095.0 + 0.5)));
}

bool rows_of_three(const mirrowax::Rows& rows, size_t count) {
  return rows.size() >= count &&
         std::all_of(rows.begin(), rows.begin() + static_cast<long>(count),
                     [](const std::vector<double>& r) { return r.size() >= 3; });
}

}  // namespace

int CubeCheckFile(CM_Params* params) {
  if (params == nullptr) return null_record_code(kCubeCheck);
  CM_Params& p = *params;
  if (p.cube_path_3d == nullptr) return kCheckNo3DPath;
  if (p.cube_path_1d == nullptr) return kCheckNo1DPath;
  mirrowax::Flags a{0, 0}, b{0, 0};
  int result = kOk;
  const bool has_1d_path = present(p.cube_path_1d), has_3d_path = present(p.cube_path_3d);
  if (has_1d_path && (result = analyse(p.cube_path_1d, a)) < 0) return result;
  if (has_3d_path && (result = analyse(p.cube_path_3d, b)) < 0) return result;
  if (!has_1d_path && !has_3d_path) return kCheckNoPath;
  p.cube_flags = static_cast<uint8_t>(flag(a, 0) + 2 * flag(a, 1) + 4 * flag(b, 0) + 8 * flag(b, 1));
  return result;
}

int CubeGenL1DL3D(CM_Params* params, const Services& services) {
  const int check = entry_check(params, kCubeConvert);
  if (check != kOk) return check;
  CM_Params& p = *params;
  ApiCall api(p.data_folder, services);
  const bool use_1d = (p.cube_flags & k1DFileHas1D) && present(p.cube_path_1d);
  const bool use_3d = (p.cube_flags & k3DFileHas3D) && present(p.cube_path_3d);
  if (!use_1d && !use_3d) return kConvertNoTable;

  mirrowax::Rows new_1d, new_3d, results;
  std::string message;
  // The paths go to the conversion as given: their length only decides what the check above
  // and the cube check look at.
  const int r = Gen_NewL1DL3D_Cube(path_text(p.cube_path_1d), p.cube_path_3d, tone_pre_curve(p),
                                   current_3d(p), check_points(), curve_settings(p), 0, new_1d,
                                   new_3d, results, message);
  if (r < 0) return r + kConvertOffset;
  // Tables of another shape than promised would be read past their end: refuse them.
  if (!rows_of_three(new_1d, 1024) || !rows_of_three(new_3d, kNodes) ||
      !rows_of_three(results, lutcore::kEvalColours)) {
    return kConvertShape;
  }

  FileNames names;
  if (ReadFileNames(api.data, kCubeTargetsCode, &names) < 0) return kConvertSettings;
  if (ReadBase3D(api.data, api.data.path(names.base3d)) < 0) return kConvertBase3D;

  for (int k = 0; k < lutcore::kEvalColours; ++k) {
    int codes[3];
    for (int c = 0; c < 3; ++c) {
      codes[c] = static_cast<int>(std::min(4095.0, std::floor(results[k][c] * 4095.0 + 0.5)));
    }
    const Xyz xyz = LookupBase3D(api.data.base3d(), codes[0], codes[1], codes[2]);
    for (int c = 0; c < 3; ++c) p.eval_target[3 * k + c] = xyz[c];
  }
  for (int j = 0; j < 1024; ++j) {
    for (int c = 0; c < 3; ++c) p.lut1d[3 * j + c] = to_code(new_1d[j][c]);
  }
  for (int n = 0; n < kNodes; ++n) {
    for (int c = 0; c < 3; ++c) p.out_lut[0][3 * n + c] = to_code(new_3d[n][c]);
  }
  const int packed = Ambrex(lut(p.out_lut[0]), p.lut_image[0]);
  return packed < 0 ? packed + kConvertPackOffset : kOk;
}

}  // namespace vornade
