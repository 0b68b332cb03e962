// CM_GenL3D: one pass of LUT generation. Chooses the LUTs to build by the colour-space code,
// calls the generator once per LUT and adds the option and derived LUTs with their images.
#include <string>
#include <vector>

#include "ambrex/ambrex.h"
#include "base3d.h"
#include "data_folder.h"
#include "entry_check.h"
#include "lutcore/grid17.h"
#include "option_luts.h"
#include "quadrell/quadrell.h"
#include "settings_readers.h"
#include "vornade/vornade.h"
#include "white_gains.h"

namespace vornade {
namespace {

using lutcore::kEvalColours;
using lutcore::kNodes;
using Lut = uint16_t (*)[3];
using Colours = double (*)[3];

constexpr int kSettingsUnreadable = -291;
constexpr int kDiffTableUnreadable = -292;  // reference conversion without a complete table
constexpr int kNoTargetWhite = -295;        // the caller's targets have no white
constexpr uint16_t kReferenceLuminance = 600;

Lut lut(uint16_t* p) { return reinterpret_cast<Lut>(p); }
Colours colours(double* p) { return reinterpret_cast<Colours>(p); }

// One generator call; everything not named takes the record's own arrays for LUT slot `slot`.
struct GeneratorCall {
  int mode;
  int sub_mode;
  int slot;
  const std::string* base3d_path;  // null: none
  const double* targets;
  const std::string* param_path;   // null: none
  uint16_t set_cd;
  Gains kwp{1.0, 1.0, 1.0};
};

int run_generator(const CM_Params& p, const GeneratorCall& call) {
  const double kwp[3] = {call.kwp.r, call.kwp.g, call.kwp.b};
  const bool ref_cal = call.mode == 8 && call.sub_mode == 0;
  return Quadrell(call.mode, call.sub_mode, static_cast<char>(ref_cal ? -1 : p.pass_flag),
                  ref_cal ? nullptr : reinterpret_cast<const double(*)[3]>(p.meas_initial),
                  ref_cal ? nullptr : reinterpret_cast<const double(*)[3]>(p.meas_current),
                  call.base3d_path ? call.base3d_path->c_str() : nullptr,
                  reinterpret_cast<const double(*)[3]>(call.targets), lut(p.cur_lut[call.slot]),
                  call.param_path ? call.param_path->c_str() : nullptr, lut(p.out_lut[call.slot]),
                  p.lut_image[call.slot], kwp, call.set_cd);
}

// Packs the option LUTs of the record's family. A family other than 1 and 2 builds nothing,
// so nothing is packed for it.
int build_option_family(CM_Params& p) {
  if (BuildOptionFamily(p.hdr_curve, lut(p.out_lut[0]), p.opt_lut) != 0) return 0;
  const OptionRange range = option_family_range(p.hdr_curve);
  int result = 0;
  for (int i = range.first; i <= range.last; ++i) result = Ambrex(lut(p.opt_lut[i]), p.opt_image[i]);
  return result;
}

// Option LUTs 14 and 15 from the sRGB LUT (slot 3), with their images.
int build_derived_luts(CM_Params& p) {
  const int r = BuildDerivedLuts(p.space_code, lut(p.out_lut[3]), lut(p.opt_lut[14]),
                                 lut(p.opt_lut[15]));
  if (r < 0) return r;
  Ambrex(lut(p.opt_lut[14]), p.opt_image[14]);
  return Ambrex(lut(p.opt_lut[15]), p.opt_image[15]);
}

// sRGB targets (standard space 4) for this pass, optionally scaled to the target luminance.
struct SrgbTargets {
  std::vector<double> table = std::vector<double>(3 * kNodes);
  std::vector<double> eval = std::vector<double>(3 * kEvalColours);
  int read(bool scale, uint16_t luminance) {
    const int r = ReadStdTargets(4, colours(table.data()), colours(eval.data()));
    if (r < 0) return r - 290;
    if (scale) {
      for (double& v : table) v *= luminance / 600.0;
      for (double& v : eval) v *= luminance / 600.0;
    }
    return 0;
  }
};

int standard_set(CM_Params& p, const FileNames& names) {
  const std::string base = data_path(names.base3d);
  for (int n = 4; n >= 1; --n) {
    const int r = ReadStdTargets(n, colours(p.target3d), colours(p.eval_target));
    if (r < 0) return 10 * r - 130 - n;
    const std::string param = data_path(names.params[n - 1]);
    const int g = run_generator(p, {n, 2, n - 1, &base, p.target3d, &param, kReferenceLuminance});
    if (g < 0) return g;
  }
  // The record ends up holding the targets of standard space 2.
  const int r = ReadStdTargets(2, colours(p.target3d), colours(p.eval_target));
  return r < 0 ? 10 * r - 132 : 0;
}

int reference_or_scaled(CM_Params& p, const FileNames& names) {
  const std::string base = data_path(names.base3d);
  const std::string param = data_path(names.params[0]);
  if (p.space_code == 18) {
    Calib_ConvBin2Csv(p.lut_image[0], lut(p.cur_lut[0]));
    // Without every difference the reference LUT would be pulled toward code 0.
    if (ReadDiffTable(data_path(names.params[1]), lut(p.out_lut[0])) != kNodes) {
      return kDiffTableUnreadable;
    }
    const int g = run_generator(p, {8, 0, 0, nullptr, p.target3d, nullptr, kReferenceLuminance});
    if (g < 0) return g;
  } else {
    const int g = run_generator(p, {7, 0, 0, &base, p.target3d, &param, p.target_luminance});
    if (g < 0) return g;
  }
  if (p.hdr_curve != 0) {
    if (const int r = build_option_family(p); r < 0) return r;
  }
  if (p.space_code == 18) {
    Calib_ConvBin2Csv(p.lut_image[3], lut(p.out_lut[3]));
    return build_derived_luts(p);
  }
  SrgbTargets srgb;
  if (const int r = srgb.read(true, p.target_luminance); r < 0) return r;
  FileNames srgb_names;
  if (ReadFileNames(4, &srgb_names) < 0) return kSettingsUnreadable;
  const std::string srgb_base = data_path(srgb_names.base3d);
  const int g = run_generator(p, {4, 7, 3, &srgb_base, srgb.table.data(), &param, p.target_luminance});
  if (g < 0) return g;
  return build_derived_luts(p);
}

int single_lut(CM_Params& p, const FileNames& names) {
  const int c = p.space_code;
  const std::string base = data_path(names.base3d);
  const std::string param = data_path(names.params[0]);
  ReadBase3D(base);  // a failure leaves the previous table; the generator reports the file
  GeneratorCall call{0, 0, 0, &base, p.target3d, &param, p.target_luminance};
  call.kwp = FindWhiteGains(p.prim_x[3], p.prim_y[3]);
  int result = run_generator(p, call);
  if (result < 0) return result;
  if (p.hdr_curve != 0) result = build_option_family(p);
  if (c != 11 && c != 13 && c != 21 && c != 23) return result;

  SrgbTargets srgb;
  if (const int r = srgb.read(c >= 20, p.target_luminance); r < 0) return r;
  const int g =
      run_generator(p, {4, c % 10, 3, &base, srgb.table.data(), &param, p.target_luminance});
  if (g < 0) return g;
  return build_derived_luts(p);
}

}  // namespace
}  // namespace vornade

int CM_GenL3D(CM_Params* params) {
  using namespace vornade;
  const int check = entry_check(params, kGenL3D);
  if (check != 0) return check;
  CM_Params& p = *params;
  FileNames names;
  if (ReadFileNames(p.space_code, &names) < 0) return kSettingsUnreadable;
  if (p.space_code <= 8) return standard_set(p, names);
  // From here on the generator works toward the caller's targets (the reference conversion
  // does not use them): a table without a white would make a LUT of nothing.
  if (p.space_code != 18 && !(p.target3d[3 * (lutcore::kNodes - 1) + 1] > 0.0)) {
    return kNoTargetWhite;
  }
  if (p.space_code == 17 || p.space_code == 18) return reference_or_scaled(p, names);
  return single_lut(p, names);
}
