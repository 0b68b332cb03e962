// The generator entry: one call makes one LUT (initial run), corrects the previous one
// (retry run), or adds a stored difference table to a LUT (Ref-Cal, mode 8 sub-mode 0).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "base3d_file.h"
#include "base3d_scaling.h"
#include "device_model.h"
#include "flow_tables.h"
#include "lab_mode.h"
#include "output_stage.h"
#include "param_file.h"
#include "quadrell/quadrell.h"
#include "ratio.h"
#include "result_codes.h"
#include "search_stage.h"
#include "table_log.h"
#include "tables.h"

namespace quadrell {
namespace {

constexpr unsigned char kInitialRunCode = 0xFF;
constexpr unsigned char kRetryRunCode = 0x00;
constexpr int kNoParamFileMode = 8;
constexpr int kWhite125 = kNodes5 - 1;
constexpr int kY = 1;

using Table = double (*)[3];
using ConstTable = const double (*)[3];

struct Call {
  int mode;
  int sub_mode;
  bool retry;
  ConstTable meas125;
  ConstTable meas125_re;
  const char* base3d_path;
  ConstTable target;
  const uint16_t (*current)[3];
  const char* param_path;
  uint16_t (*out_3D)[3];
  uint8_t* lut_image;
  const double* KWP;
  uint16_t SetCd;
};

bool is_ref_cal(const Call& call) { return call.mode == kNoParamFileMode && call.sub_mode == 0; }

int missing(const char* name) {
  std::printf("Quadrell argument error: %s is null\n", name);
  return kArgumentMissing;
}

// Null tables are refused with kArgumentMissing. The described checks (loop code, parameter
// file, Base3D file) come first; a table is checked right before the step that first reads
// it, or after the Base3D file has been read when no step before that reads it.
int check_current_lut(const Call& call) {
  return call.current == nullptr ? missing("in_Current_3D") : kOk;
}

int check_outputs(const Call& call) {
  if (call.out_3D == nullptr) return missing("out_3D");
  if (call.lut_image == nullptr) return missing("lut_image");
  return kOk;
}

int check_measurement_tables(const Call& call) {
  if (call.meas125 == nullptr) return missing("Meas125");
  if (call.retry && call.meas125_re == nullptr) return missing("Meas125_re");
  return kOk;
}

int check_remaining_tables(const Call& call) {
  if (call.target == nullptr) return missing("Target3D");
  if (call.KWP == nullptr) return missing("KWP");
  return check_outputs(call);
}

void apply_params(const struct_param& params) {
  CMPmode = params.CMPmode;
  thDEF = params.thDEF;
  NRM = params.NRM;
  LAB = params.LAB;
  th_cutoff = params.th_cutoff;
  deltaCoefRetry1 = params.deltaCoefRetry1;
}

// Reads the parameter file (any mode but 8) into the globals. Mode 8 with a non-zero
// sub-mode reuses the record of the last file read.
int load_params(const Call& call) {
  if (call.mode != kNoParamFileMode) {
    if (!open_for_reading(call.param_path)) {
      std::printf("param file open error!!\n");
      return kParamFileOpenError;
    }
    struct_param params = kDefaultParams;
    read_para_file(struct_ID_grp{0.0, 1}, call.param_path, &params);
    LastParams = params;
    apply_params(params);
  } else if (call.sub_mode != 0) {
    apply_params(LastParams);
  }
  return kOk;
}

void log_received_lut(const Call& call) {
  std::printf("=== Tintrel  CM_Gen3D Processing ===\n");
  std::printf("retry_loop = %d\n", retry_loop);
  std::printf(call.retry ? "\n１つ前の処理の3DLUTデータ受け取り\n"
                         : "\n初期設定3DLUTファイル(工程調整済み)の受け取り\n");
  log_table(call.current, kNodes, kLog4913, "%d, %d, %d, %d\n");
  if (call.retry) {
    std::printf("retry_loop中, 前処理のin_Current_3D 3DLUTデータの読み込み完\n");
  } else {
    std::printf("retry_loop=%d, 工程設定 3DLUTデータファイルの読み込み完\n", 0);
  }
}

void log_measurements(const Call& call) {
  constexpr LogRange kMeasRange = {10, 115};
  const char* const kMeasRow = "ii=%d, %lf, %lf, %lf\n";
  if (!call.retry) {
    std::printf("\nMeas125 測定値\n");
    log_table(call.meas125, kNodes5, kMeasRange, kMeasRow);
    std::printf("\n");
    return;
  }
  std::printf("\nMeas125 初回測定 測定値\n");
  log_table(call.meas125, kNodes5, kMeasRange, kMeasRow);
  std::printf("\nMeas125 再補正測定値\n");
  log_table(call.meas125_re, kNodes5, kMeasRange, kMeasRow);
  std::printf("\n\n\n再補正測定データ\n");
  log_table(call.meas125_re, kNodes5, {10, kNodes5}, "%d : %.4lf, %.4lf, %.4lf\n");
  std::printf(" :\n :\n");
  log_table(call.meas125_re, kNodes5, {0, 115}, "%d : %.4lf, %.4lf, %.4lf\n");
}

int check_measurement(ConstTable meas, const char* name) {
  if (!all_finite(meas, kNodes5)) {
    std::printf("%s holds a value that is not finite\n", name);
    return kInputValueError;
  }
  if (!(meas[kWhite125][kY] > 0.0)) {
    std::printf("%s white luminance Y = %lf is not positive\n", name, meas[kWhite125][kY]);
    return kNonPositiveWhite;
  }
  return kOk;
}

// Values the device model divides by or builds on.
int check_inputs(const Call& call) {
  if (int rc = check_measurement(call.meas125, "Meas125"); rc != kOk) return rc;
  if (call.retry) {
    if (int rc = check_measurement(call.meas125_re, "Meas125_re"); rc != kOk) return rc;
  }
  if (!all_finite(call.target, kNodes)) {
    std::printf("Target3D holds a value that is not finite\n");
    return kInputValueError;
  }
  if (call.SetCd == 0) {
    std::printf("SetCd = 0: the target white luminance must be above 0\n");
    return kNonPositiveWhite;
  }
  return kOk;
}

int read_base3d(const char* path, Table base3d) {
  const FileHandle file = open_for_reading(path);
  if (!file) {
    std::printf("base3D_file open error!!\n");
    return kBase3DOpenError;
  }
  const Base3DRead read = parse_base3d(TextSource(file.get()), base3d);
  switch (read.status) {
    case Base3DStatus::kOk:
      break;
    case Base3DStatus::kTooManyLines:
      std::printf("base3D_file format error: more than %d lines\n", kNodes);
      return kBase3DFormatError;
    case Base3DStatus::kTooFewLines:
      std::printf("base3D_file format error: %d lines, %d expected\n", read.line, kNodes);
      return kBase3DFormatError;
    case Base3DStatus::kNotFinite:
      std::printf("base3D_file format error: line %d holds a value that is not finite\n",
                  read.line);
      return kBase3DFormatError;
  }
  if (!(base3d[kNodes - 1][kY] > 0.0)) {
    std::printf("base3D white luminance Y = %lf is not positive\n", base3d[kNodes - 1][kY]);
    return kNonPositiveWhite;
  }
  return kOk;
}

// Base3D matched to SetCd (with the colour temperature change) and scaled to the measured
// white; RefBase3D := the scaled Base3D.
int prepare_base3d(const Call& call, Table base3d) {
  if (int rc = match_luminance(base3d, call.mode, call.KWP, call.SetCd); rc != kOk) return rc;
  std::printf("\n入力Target4913\n");
  log_table(call.target, kNodes, kLog4913, "%d, %lf, %lf, %lf\n");
  std::printf("\n共通Base3D in \nBase3D\n");
  log_table(base3d, kNodes, kLog4913, "%d : %.4lf, %.4lf, %.4lf\n");
  return scale_to_measured_white(base3d, call.meas125[kWhite125][kY]);
}

void place_model(Table to, ConstTable model) { std::memcpy(to, model, sizeof(double) * 3 * kNodes); }

// The device model into the search tables: initial run -> InputTAB; retry run -> InputMFP
// (the colours shown through the current LUT), then the native model rebuilt from Meas125
// -> InputTAB.
int build_search_tables(const Call& call, Table base3d) {
  const ChainInputs native = {base3d, MeasLineXYZ_Ver2, call.target};
  run_ver2_chain(native);
  if (call.retry) {
    if (int rc = predict_retry_reference(call.current, call.meas125_re); rc != kOk) return rc;
    run_calibre_chain({NewNewBase3D, MeasLineXYZ_ReMeas, call.target});
    choose_retry_model(call.mode, call.sub_mode);
  }
  std::printf("\n=== NewBase3D XYZ : NewBase3D 4913\n");
  ConstTable model = build_NewBase3D();
  if (!call.retry) {
    place_model(InputTAB, model);
    std::printf("\nretry_loop = %d, exe_mode = %d\n", 0, 0);
    std::printf("InputMFP側を前の処理で求めたTarget設定値使用\n");
    std::printf("InputTAB側(探索空間)を工程測定125色から拡張したNewBase3Dで更新完了\n");
    return kOk;
  }
  place_model(InputMFP, model);
  std::printf("\nretry_loop = %d, exe_mode = %d\n", 1, 0);
  std::printf("InputMFP側を再測定125色から拡張したNewBase3Dで更新完了\n");
  std::printf("InputTAB側は、後ろの処理で求めるloop0測定RealRGBXYZを読み込み後に設定する"
              "（LAB設定の場合はLAB変換してから）\n");
  if (int rc = rescale_for_native_model(base3d, call.meas125[kWhite125][kY]); rc != kOk) {
    return rc;
  }
  setup_measurements(call.meas125);
  run_ver2_chain(native);
  std::printf("\n=== Retry中 NewBase3D XYZ : NewBase3D 4913\n");
  model = build_NewBase3D();
  place_model(InputTAB, model);
  log_table(InputTAB, kNodes, {10, 4903}, "New InputTAB %d = %lf, %lf, %lf\n");
  std::printf("retry_loop=%d,  RealRGBで測定側データ729 or 4913色をInputTABに設定更新完了\n", 1);
  return kOk;
}

// A retry run first searches the targets on the native model, as the initial run did, for
// the reference the correction measures the remaining error against (lut_L0); then the
// search tables return to the retry's own (InputMFP: the colours shown). This search runs
// silently, so that a retry logs one search and one post-processing.
int search_retry_reference() {
  std::swap_ranges(&InputMFP[0][0], &InputMFP[0][0] + 3 * kNodes, &TargetMFP[0][0]);
  prefill_search_output(false, nullptr, false);
  int rc = run_colour_search(false);
  if (rc == kOk) rc = post_process_search_result(false);
  if (rc == kOk) store_retry_reference();
  std::swap_ranges(&InputMFP[0][0], &InputMFP[0][0] + 3 * kNodes, &TargetMFP[0][0]);
  return rc;
}

// Steps of an ordinary run after the received LUT is logged.
int generate(const Call& call, const struct_param& params) {
  if (int rc = check_measurement_tables(call); rc != kOk) return rc;
  log_measurements(call);

  const std::unique_ptr<double[][3]> base3d(new (std::nothrow) double[kNodes][3]());
  if (!base3d) {
    std::printf("base3D メモリ割り当てに失敗しました\n");
    return kBase3DAllocError;
  }
  if (int rc = read_base3d(call.base3d_path, base3d.get()); rc != kOk) return rc;
  if (int rc = check_remaining_tables(call); rc != kOk) return rc;
  if (int rc = check_inputs(call); rc != kOk) return rc;
  if (int rc = prepare_base3d(call, base3d.get()); rc != kOk) return rc;

  std::printf("\n*** Quadrell :Tintrel 処理モード(exe_mode)=%d\n", 0);
  thDEF = params.thDEF / 100.0;

  if (int rc = fill_InputMFP(call.target); rc != kOk) return rc;
  if (call.retry) std::memcpy(TargetMFP, InputMFP, sizeof TargetMFP);
  fill_InputTAB(base3d.get());
  setup_measurements(call.meas125);
  if (int rc = build_search_tables(call, base3d.get()); rc != kOk) return rc;
  if (call.retry) {
    if (int rc = search_retry_reference(); rc != kOk) return rc;
  }

  prefill_search_output(call.retry, call.current);
  if (int rc = run_colour_search(); rc != kOk) return rc;
  if (int rc = finish_pass(call.retry, call.current, call.out_3D, call.lut_image); rc != kOk) {
    return rc;
  }
  std::printf("=== Quadrell End\n\n\n");
  return kOk;
}

}  // namespace
}  // namespace quadrell

int Quadrell(int mode, int sub_mode, char loop_code, const double Meas125[125][3],
             const double Meas125_re[125][3], const char* base3d_path,
             const double Target3D[4913][3], const uint16_t in_Current_3D[4913][3],
             const char* param_path, uint16_t out_3D[4913][3], uint8_t lut_image[29479],
             const double KWP[3], uint16_t SetCd) {
  using namespace quadrell;
  std::printf("\n// ------------------------------------ //\n");
  std::printf("// --- Processing_Quadrell  DLL --- //\n");
  std::printf("// ------------------------------------ //\n");
  retry_flag = 0;
  const auto code = static_cast<unsigned char>(loop_code);
  if (code != kInitialRunCode && code != kRetryRunCode) return kLoopCodeError;
  retry_loop = code == kRetryRunCode ? 1 : 0;
  retry_flag = retry_loop;
  std::printf("exe_mode in DLL = %d\n", 0);
  std::printf("retry_loop in DLL = %d\n", retry_loop);
  std::printf("retry_flag[exe_mode] in DLL = %d\n", retry_flag);

  const Call call = {mode,         sub_mode,      retry_loop == 1, Meas125, Meas125_re,
                     base3d_path,  Target3D,      in_Current_3D,   param_path, out_3D,
                     lut_image,    KWP,           SetCd};
  if (int rc = load_params(call); rc != kOk) return rc;
  std::printf("\n---------------------------------------------------\n");
  std::printf("125 Color Measurement\n");
  std::printf("---------------------------------------------------\n\n");

  if (int rc = check_current_lut(call); rc != kOk) return rc;
  log_received_lut(call);
  if (is_ref_cal(call)) {
    if (int rc = check_outputs(call); rc != kOk) return rc;
    run_ref_cal(in_Current_3D, out_3D, lut_image);
    return kOk;
  }
  return generate(call, LastParams);
}
