// CM_GenL3D: one pass of LUT generation. Chooses the LUTs to build by the colour-space code,
// calls the generator once per LUT and adds the option and derived LUTs with their images.
#include <string>
#include <vector>

#include "ambrex/ambrex.h"
#include "entry_check.h"
#include "entry_points.h"
#include "lutcore/grid17.h"
#include "option_luts.h"
#include "record_rows.h"
#include "settings_readers.h"
#include "space_code.h"
#include "white_gains.h"

namespace vornade {
namespace {

using lutcore::kEvalColours;
using lutcore::kNodes;

constexpr uint16_t kReferenceLuminance = 600;

// The generator's run modes as this pass calls them.
namespace run {
inline constexpr int kCustomTargets = 0;       // a single LUT toward the caller's targets
inline constexpr int kSrgb = 4;                // the sRGB LUT (with the standard set's mode n)
inline constexpr int kScaledBt2020 = 7;        // code 17: no colour temperature change
inline constexpr int kRefCal = 8;              // with sub-mode 0: stored differences added
inline constexpr int kStandardSetSubMode = 2;
inline constexpr int kScaledSrgbSubMode = 7;   // code 17's sRGB LUT
inline constexpr char kInitialPass = -1;       // loop code of an initial run
}  // namespace run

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

int run_generator(const ApiCall& api, const CM_Params& p, const GeneratorCall& call) {
  const double kwp[3] = {call.kwp.r, call.kwp.g, call.kwp.b};
  const bool ref_cal = call.mode == run::kRefCal && call.sub_mode == 0;
  return api.generator(
      call.mode, call.sub_mode, ref_cal ? run::kInitialPass : static_cast<char>(p.pass_flag),
      ref_cal ? nullptr : colours(p.meas_initial),
      ref_cal ? nullptr : colours(p.meas_current),
      call.base3d_path ? call.base3d_path->c_str() : nullptr,
      colours(call.targets), lut(p.cur_lut[call.slot]),
      call.param_path ? call.param_path->c_str() : nullptr, lut(p.out_lut[call.slot]),
      p.lut_image[call.slot], kwp, call.set_cd);
}

// Packs the option LUTs of the record's family. A family other than 1 and 2 builds nothing,
// so nothing is packed for it.
int build_option_family(CM_Params& p) {
  if (BuildOptionFamily(p.hdr_curve, lut(p.out_lut[0]), p.opt_lut) != 0) return kOk;
  const OptionRange range = option_family_range(p.hdr_curve);
  int result = kOk;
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

// The code of an sRGB target reader result in this pass: -291, -293 or -294.
int srgb_file_code(int reader_result) {
  switch (reader_result) {
    case kReadTargetFailed:
      return kL3DSrgbTargets;
    case kReadEvalFailed:
      return kL3DSrgbEval;
    default:
      return kL3DSettings;
  }
}

// sRGB targets (standard space 4) for this pass, optionally scaled to the target luminance.
struct SrgbTargets {
  std::vector<double> table = std::vector<double>(3 * kNodes);
  std::vector<double> eval = std::vector<double>(3 * kEvalColours);
  int read(const ApiCall& api, bool scale, uint16_t luminance) {
    const int r = ReadStdTargets(api.data, api.log, kSrgb, colours(table.data()), colours(eval.data()));
    if (r < 0) return srgb_file_code(r);
    if (scale) {
      for (double& v : table) v *= luminance / 600.0;
      for (double& v : eval) v *= luminance / 600.0;
    }
    return kOk;
  }
};

int standard_set(const ApiCall& api, CM_Params& p, const FileNames& names) {
  const std::string base = api.data.path(names.base3d);
  for (int n = kSrgb; n >= kBt2020; --n) {
    const int r = ReadStdTargets(api.data, api.log, n, colours(p.target3d), colours(p.eval_target));
    if (r < 0) return standard_file_code(r, n);
    const std::string param = api.data.path(names.params[n - 1]);
    const int g = run_generator(api, p, {n, run::kStandardSetSubMode, n - 1, &base, p.target3d,
                                         &param, kReferenceLuminance});
    if (g < 0) return g;
  }
  // The record ends up holding the targets of standard space 2.
  const int r =
      ReadStdTargets(api.data, api.log, kDciP3D65, colours(p.target3d), colours(p.eval_target));
  return r < 0 ? standard_file_code(r, kDciP3D65) : kOk;
}

int reference_or_scaled(const ApiCall& api, CM_Params& p, const FileNames& names) {
  const bool reference = SpaceCode{p.space_code}.lut_pass() == LutPass::kReferenceConversion;
  const std::string base = api.data.path(names.base3d);
  const std::string param = api.data.path(names.params[0]);
  if (reference) {
    Calib_ConvBin2Csv(p.lut_image[0], lut(p.cur_lut[0]));
    // Without every difference the reference LUT would be pulled toward code 0.
    if (ReadDiffTable(api.data.path(names.params[1]), lut(p.out_lut[0])) != kNodes) {
      return kL3DDiffTable;
    }
    const int g = run_generator(
        api, p, {run::kRefCal, 0, 0, nullptr, p.target3d, nullptr, kReferenceLuminance});
    if (g < 0) return g;
  } else {
    const int g = run_generator(
        api, p, {run::kScaledBt2020, 0, 0, &base, p.target3d, &param, p.target_luminance});
    if (g < 0) return g;
  }
  if (p.hdr_curve != 0) {
    if (const int r = build_option_family(p); r < 0) return r;
  }
  if (reference) {
    Calib_ConvBin2Csv(p.lut_image[3], lut(p.out_lut[3]));
    return build_derived_luts(p);
  }
  SrgbTargets srgb;
  if (const int r = srgb.read(api, true, p.target_luminance); r < 0) return r;
  FileNames srgb_names;
  if (ReadFileNames(api.data, kSrgb, &srgb_names) < 0) return kL3DSettings;
  const std::string srgb_base = api.data.path(srgb_names.base3d);
  const int g = run_generator(api, p, {run::kSrgb, run::kScaledSrgbSubMode, 3, &srgb_base,
                                       srgb.table.data(), &param, p.target_luminance});
  if (g < 0) return g;
  return build_derived_luts(p);
}

int single_lut(ApiCall& api, CM_Params& p, const FileNames& names) {
  const SpaceCode space{p.space_code};
  const std::string base = api.data.path(names.base3d);
  const std::string param = api.data.path(names.params[0]);
  // A failure leaves the Base3D table the process read last; the generator reports the file.
  ReadBase3D(api.data, base);
  GeneratorCall call{run::kCustomTargets, 0, 0, &base, p.target3d, &param, p.target_luminance};
  call.kwp = FindWhiteGains(api.data.base3d(), p.prim_x[3], p.prim_y[3]);
  int result = run_generator(api, p, call);
  if (result < 0) return result;
  if (p.hdr_curve != 0) result = build_option_family(p);
  if (!space.adds_srgb_lut()) return result;

  SrgbTargets srgb;
  if (const int r = srgb.read(api, space.scales_srgb_targets(), p.target_luminance); r < 0) {
    return r;
  }
  const int g = run_generator(api, p, {run::kSrgb, space.standard_space(), 3, &base,
                                       srgb.table.data(), &param, p.target_luminance});
  if (g < 0) return g;
  return build_derived_luts(p);
}

}  // namespace

int GenL3D(CM_Params* params, const Services& services) {
  const int check = entry_check(params, kGenL3D);
  if (check != kOk) return check;
  CM_Params& p = *params;
  ApiCall api(p.data_folder, services);
  FileNames names;
  if (ReadFileNames(api.data, p.space_code, &names) < 0) return kL3DSettings;
  const LutPass pass = SpaceCode{p.space_code}.lut_pass();
  if (pass == LutPass::kStandardSet) return standard_set(api, p, names);
  // From here on the generator works toward the caller's targets (the reference conversion
  // does not use them): a table without a white would make a LUT of nothing.
  if (pass != LutPass::kReferenceConversion && !(p.target3d[3 * (kNodes - 1) + 1] > 0.0)) {
    return kL3DNoTargetWhite;
  }
  if (pass == LutPass::kSingleLut) return single_lut(api, p, names);
  return reference_or_scaled(api, p, names);
}

}  // namespace vornade
