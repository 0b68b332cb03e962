// The generator entry: one call makes one LUT (initial run), corrects the previous one
// (retry run), or adds a stored difference table to a LUT (Ref-Cal, mode 8 sub-mode 0).
#include "generator.h"

#include <cstring>
#include <memory>
#include <new>

#include "base3d_file.h"
#include "base3d_scaling.h"
#include "device_model.h"
#include "lab_mode.h"
#include "output_stage.h"
#include "param_file.h"
#include "quadrell/quadrell.h"
#include "ratio.h"
#include "result_codes.h"
#include "table_log.h"

namespace quadrell {
namespace {

constexpr unsigned char kInitialRunCode = 0xFF;
constexpr unsigned char kRetryRunCode = 0x00;
constexpr int kNoParamFileMode = 8;
constexpr int kWhite125 = kNodes5 - 1;
constexpr int kY = 1;

// The working tables of one ordinary call (about 3.5 MB), named as the log prints them.
struct Workspace {
  double base3d[kNodes][3];        // Base3D: read, matched, scaled (and rescaled in a retry)
  double RefBase3D[kNodes][3];     // the scaled Base3D, read by the search
  double resampled[kNodes][3];     // the colour temperature change's re-sampled Base3D
  double InputMFP[kNodes][3];      // targets of the search
  double InputTAB[kNodes][3];      // search space: the device model
  double TargetMFP[kNodes][3];     // retry: the targets as the search compares them
  ChainScratch chain;              // working tables of the expansion chains
  double native_model[kNodes][3];  // MeasLineXYZ4913_Ver2: the model of the first measurement
  double NewNewBase3D[kNodes][3];  // retry: the current LUT's prediction, scaled
  double CalibReResult[kNodes][3]; // retry: the model of the re-measurement
  double NewBase3D[kNodes][3];
  double NewBase3DLAB[kNodes][3];
  double buf_LUT3D17Ini[kNodes][3];
  SearchOutput OutCLUT;
  double post_proc[kNodes][3];
  uint16_t lut3d17x17x17[kNodes][3];  // the pass result: lut_L0 (initial) or lut_L1 (retry)
  uint16_t lut_L0[kNodes][3];         // retry: the codes the targets call for
  double FinalLut[kNodes][3];
};

// One call's arguments and what follows from them.
struct Call {
  const GeneratorArguments& args;
  bool retry;
  const Log& log;
  const SearchRunner& search;
};

bool is_ref_cal(const GeneratorArguments& a) {
  return a.mode == kNoParamFileMode && a.sub_mode == 0;
}

int missing(const Log& log, const char* name) {
  log("Quadrell argument error: %s is null\n", name);
  return kArgumentMissing;
}

// Null tables are refused with kArgumentMissing. The described checks (loop code, parameter
// file, Base3D file) come first; a table is checked right before the step that first reads
// it, or after the Base3D file has been read when no step before that reads it.
int check_outputs(const Call& call) {
  if (call.args.out_3D == nullptr) return missing(call.log, "out_3D");
  if (call.args.lut_image == nullptr) return missing(call.log, "lut_image");
  return kOk;
}

int check_measurement_tables(const Call& call) {
  if (call.args.Meas125 == nullptr) return missing(call.log, "Meas125");
  if (call.retry && call.args.Meas125_re == nullptr) return missing(call.log, "Meas125_re");
  return kOk;
}

int check_remaining_tables(const Call& call) {
  if (call.args.Target3D == nullptr) return missing(call.log, "Target3D");
  if (call.args.KWP == nullptr) return missing(call.log, "KWP");
  return check_outputs(call);
}

// The record of this call's parameter file (any mode but 8), which the next calls may
// reuse; a mode 8 call with a non-zero sub-mode runs on the record of the last file read.
int load_params(const Call& call, PreviousCallParameters& previous, struct_param& record) {
  const GeneratorArguments& a = call.args;
  if (a.mode != kNoParamFileMode) {
    if (!open_for_reading(a.param_path)) {
      call.log("param file open error!!\n");
      return kParamFileOpenError;
    }
    record = kDefaultParams;
    read_para_file(struct_ID_grp{0.0, 1}, a.param_path, &record);
    previous.remember(record);
  } else if (a.sub_mode != 0) {
    record = previous.recall();
  }
  return kOk;
}

void log_received_lut(const Call& call) {
  const Log& log = call.log;
  log("=== Tintrel  CM_Gen3D Processing ===\n");
  log("retry_loop = %d\n", call.retry ? 1 : 0);
  log.text(call.retry ? "\n１つ前の処理の3DLUTデータ受け取り\n"
                      : "\n初期設定3DLUTファイル(工程調整済み)の受け取り\n");
  log_table(log, call.args.in_Current_3D, kNodes, kLog4913, "%d, %d, %d, %d\n");
  if (call.retry) {
    log("retry_loop中, 前処理のin_Current_3D 3DLUTデータの読み込み完\n");
  } else {
    log("retry_loop=%d, 工程設定 3DLUTデータファイルの読み込み完\n", 0);
  }
}

void log_measurements(const Call& call) {
  const Log& log = call.log;
  constexpr LogRange kMeasRange = {10, 115};
  const char* const kMeasRow = "ii=%d, %lf, %lf, %lf\n";
  if (!call.retry) {
    log("\nMeas125 測定値\n");
    log_table(log, call.args.Meas125, kNodes5, kMeasRange, kMeasRow);
    log("\n");
    return;
  }
  log("\nMeas125 初回測定 測定値\n");
  log_table(log, call.args.Meas125, kNodes5, kMeasRange, kMeasRow);
  log("\nMeas125 再補正測定値\n");
  log_table(log, call.args.Meas125_re, kNodes5, kMeasRange, kMeasRow);
  log("\n\n\n再補正測定データ\n");
  log_table(log, call.args.Meas125_re, kNodes5, {10, kNodes5}, "%d : %.4lf, %.4lf, %.4lf\n");
  log(" :\n :\n");
  log_table(log, call.args.Meas125_re, kNodes5, {0, 115}, "%d : %.4lf, %.4lf, %.4lf\n");
}

int check_measurement(const Log& log, ConstRows meas, const char* name) {
  if (!all_finite(meas, kNodes5)) {
    log("%s holds a value that is not finite\n", name);
    return kInputValueError;
  }
  if (!(meas[kWhite125][kY] > 0.0)) {
    log("%s white luminance Y = %lf is not positive\n", name, meas[kWhite125][kY]);
    return kNonPositiveWhite;
  }
  return kOk;
}

// Values the device model divides by or builds on.
int check_inputs(const Call& call) {
  const GeneratorArguments& a = call.args;
  if (int rc = check_measurement(call.log, a.Meas125, "Meas125"); rc != kOk) return rc;
  if (call.retry) {
    if (int rc = check_measurement(call.log, a.Meas125_re, "Meas125_re"); rc != kOk) return rc;
  }
  if (!all_finite(a.Target3D, kNodes)) {
    call.log("Target3D holds a value that is not finite\n");
    return kInputValueError;
  }
  if (a.SetCd == 0) {
    call.log("SetCd = 0: the target white luminance must be above 0\n");
    return kNonPositiveWhite;
  }
  return kOk;
}

int read_base3d(const Log& log, const char* path, Rows base3d) {
  const FileHandle file = open_for_reading(path);
  if (!file) {
    log("base3D_file open error!!\n");
    return kBase3DOpenError;
  }
  const Base3DRead read = parse_base3d(TextSource(file.get()), base3d);
  switch (read.status) {
    case Base3DStatus::kOk:
      break;
    case Base3DStatus::kTooManyLines:
      log("base3D_file format error: more than %d lines\n", kNodes);
      return kBase3DFormatError;
    case Base3DStatus::kTooFewLines:
      log("base3D_file format error: %d lines, %d expected\n", read.line, kNodes);
      return kBase3DFormatError;
    case Base3DStatus::kNotFinite:
      log("base3D_file format error: line %d holds a value that is not finite\n", read.line);
      return kBase3DFormatError;
  }
  if (!(base3d[kNodes - 1][kY] > 0.0)) {
    log("base3D white luminance Y = %lf is not positive\n", base3d[kNodes - 1][kY]);
    return kNonPositiveWhite;
  }
  return kOk;
}

// Base3D matched to SetCd (with the colour temperature change) and scaled to the measured
// white; RefBase3D := the scaled Base3D.
int prepare_base3d(const Call& call, Workspace& w) {
  const GeneratorArguments& a = call.args;
  const Log& log = call.log;
  if (int rc = match_luminance(log, w.base3d, a.mode, a.KWP, a.SetCd, w.resampled); rc != kOk) {
    return rc;
  }
  log("\n入力Target4913\n");
  log_table(log, a.Target3D, kNodes, kLog4913, "%d, %lf, %lf, %lf\n");
  log("\n共通Base3D in \nBase3D\n");
  log_table(log, w.base3d, kNodes, kLog4913, "%d : %.4lf, %.4lf, %.4lf\n");
  if (int rc = scale_to_measured_white(log, w.base3d, a.Meas125[kWhite125][kY]); rc != kOk) {
    return rc;
  }
  std::memcpy(w.RefBase3D, w.base3d, sizeof w.RefBase3D);
  return kOk;
}

void copy_table(Rows to, ConstRows from) { std::memcpy(to, from, sizeof(double) * 3 * kNodes); }

// NewBase3D (and its Lab form) from a model; returns the form the search uses.
ConstRows place_model(const Log& log, const RunParameters& params, const LabWhite& white,
                      ConstRows model, Workspace& w) {
  build_NewBase3D(log, model, w.NewBase3D);
  if (params.LAB == 0) return w.NewBase3D;
  ConvLAB_NewBase3D(log, w.NewBase3D, white, w.NewBase3DLAB);
  return w.NewBase3DLAB;
}

// The device model into the search tables: initial run -> InputTAB; retry run -> InputMFP
// (the colours shown through the current LUT), then the native model rebuilt from Meas125
// -> InputTAB.
int build_search_tables(const Call& call, const RunParameters& params, const LabWhite& white,
                        Workspace& w) {
  const GeneratorArguments& a = call.args;
  const Log& log = call.log;
  const ChainInputs native = {w.base3d, a.Meas125, a.Target3D};
  expand_model(log, Chain::kVer2, native, w.chain, w.native_model);
  ConstRows model = w.native_model;
  if (call.retry) {
    if (int rc = predict_retry_reference(log, w.native_model, a.in_Current_3D, a.Meas125_re,
                                         w.NewNewBase3D);
        rc != kOk) {
      return rc;
    }
    expand_model(log, Chain::kCalibRe, {w.NewNewBase3D, a.Meas125_re, a.Target3D}, w.chain,
                 w.CalibReResult);
    model = choose_retry_model(log, a.mode, a.sub_mode, w.CalibReResult, w.NewNewBase3D);
  }
  log("\n=== NewBase3D XYZ : NewBase3D 4913\n");
  ConstRows search_form = place_model(log, params, white, model, w);
  if (!call.retry) {
    copy_table(w.InputTAB, search_form);
    log("\nretry_loop = %d, exe_mode = %d\n", 0, 0);
    log("InputMFP側を前の処理で求めたTarget設定値使用\n");
    log("InputTAB側(探索空間)を工程測定125色から拡張したNewBase3Dで更新完了\n");
    return kOk;
  }
  copy_table(w.InputMFP, search_form);
  log("\nretry_loop = %d, exe_mode = %d\n", 1, 0);
  log("InputMFP側を再測定125色から拡張したNewBase3Dで更新完了\n");
  log("InputTAB側は、後ろの処理で求めるloop0測定RealRGBXYZを読み込み後に設定する"
      "（LAB設定の場合はLAB変換してから）\n");
  if (int rc = rescale_for_native_model(log, w.base3d, a.Meas125[kWhite125][kY]); rc != kOk) {
    return rc;
  }
  log_measurement_setup(log, a.Meas125);
  expand_model(log, Chain::kVer2, native, w.chain, w.native_model);
  log("\n=== Retry中 NewBase3D XYZ : NewBase3D 4913\n");
  search_form = place_model(log, params, white, w.native_model, w);
  copy_table(w.InputTAB, search_form);
  log_table(log, w.InputTAB, kNodes, {10, 4903}, "New InputTAB %d = %lf, %lf, %lf\n");
  log("retry_loop=%d,  RealRGBで測定側データ729 or 4913色をInputTABに設定更新完了\n", 1);
  return kOk;
}

// A retry run first searches the targets on the native model, as the initial run did, for
// the reference the correction measures the remaining error against (lut_L0). This search
// runs silently, so that a retry logs one search and one post-processing.
int search_retry_reference(const Call& call, const RunParameters& params, Workspace& w) {
  const Log silent = Log::silent();
  fill_start_lut(silent, false, nullptr, w.buf_LUT3D17Ini);
  prefill_search_output(w.buf_LUT3D17Ini, w.OutCLUT);
  const search::SearchSetup setup = search_setup(params, w.InputTAB, w.TargetMFP, w.RefBase3D);
  int rc = run_colour_search(call.search, setup, w.OutCLUT, silent);
  if (rc != kOk) return rc;
  return post_process_search_result(silent, params.CMPmode, params.th_cutoff, w.OutCLUT,
                                    w.post_proc, w.lut_L0);
}

// Steps of an ordinary run after the received LUT is logged.
int generate(const Call& call, const struct_param& record) {
  const GeneratorArguments& a = call.args;
  const Log& log = call.log;
  if (int rc = check_measurement_tables(call); rc != kOk) return rc;
  log_measurements(call);

  const std::unique_ptr<Workspace> w(new (std::nothrow) Workspace);
  if (!w) {
    log("base3D メモリ割り当てに失敗しました\n");
    return kBase3DAllocError;
  }
  if (int rc = read_base3d(log, a.base3d_path, w->base3d); rc != kOk) return rc;
  if (int rc = check_remaining_tables(call); rc != kOk) return rc;
  if (int rc = check_inputs(call); rc != kOk) return rc;
  if (int rc = prepare_base3d(call, *w); rc != kOk) return rc;

  log("\n*** Quadrell :Tintrel 処理モード(exe_mode)=%d\n", 0);
  const RunParameters params = run_parameters(record);

  LabWhite white;
  if (int rc = fill_InputMFP(log, a.Target3D, params.LAB != 0, w->InputMFP, white); rc != kOk) {
    return rc;
  }
  if (call.retry) copy_table(w->TargetMFP, w->InputMFP);
  log_InputTAB_from_base3d(log, w->base3d, params.LAB != 0, white);
  log_measurement_setup(log, a.Meas125);
  if (int rc = build_search_tables(call, params, white, *w); rc != kOk) return rc;
  if (call.retry) {
    if (int rc = search_retry_reference(call, params, *w); rc != kOk) return rc;
  }

  fill_start_lut(log, call.retry, a.in_Current_3D, w->buf_LUT3D17Ini);
  prefill_search_output(w->buf_LUT3D17Ini, w->OutCLUT);
  const search::SearchSetup setup = search_setup(params, w->InputTAB, w->InputMFP, w->RefBase3D);
  if (int rc = run_colour_search(call.search, setup, w->OutCLUT, log); rc != kOk) return rc;
  if (int rc = post_process_search_result(log, params.CMPmode, params.th_cutoff, w->OutCLUT,
                                          w->post_proc, w->lut3d17x17x17);
      rc != kOk) {
    return rc;
  }
  combine_pass_result(log, call.retry, a.in_Current_3D, w->lut_L0, w->lut3d17x17x17,
                      call.retry ? params.deltaCoefRetry1 : 1.0, w->FinalLut);
  write_outputs(log, w->FinalLut, a.out_3D, a.lut_image);
  log("End of 12bit CSVデータを出力\n");
  log("=== Quadrell End\n\n\n");
  return kOk;
}

int ref_cal(const Call& call) {
  const std::unique_ptr<double[][3]> final_lut(new (std::nothrow) double[kNodes][3]);
  if (!final_lut) {
    call.log("base3D メモリ割り当てに失敗しました\n");
    return kBase3DAllocError;
  }
  run_ref_cal(call.log, call.args.in_Current_3D, call.args.out_3D, call.args.lut_image,
              final_lut.get());
  return kOk;
}

}  // namespace

int generate_lut(const GeneratorArguments& args, PreviousCallParameters& previous,
                 const GeneratorServices& services) {
  const Log log(services.log);
  log("\n// ------------------------------------ //\n");
  log("// --- Processing_Quadrell  DLL --- //\n");
  log("// ------------------------------------ //\n");
  const auto code = static_cast<unsigned char>(args.loop_code);
  if (code != kInitialRunCode && code != kRetryRunCode) return kLoopCodeError;
  // retry_loop, and retry_flag, which equals it within a call.
  const int retry_loop = code == kRetryRunCode ? 1 : 0;
  log("exe_mode in DLL = %d\n", 0);
  log("retry_loop in DLL = %d\n", retry_loop);
  log("retry_flag[exe_mode] in DLL = %d\n", retry_loop);

  const Call call = {args, retry_loop == 1, log, services.search};
  struct_param record{};
  if (int rc = load_params(call, previous, record); rc != kOk) return rc;
  log("\n---------------------------------------------------\n");
  log("125 Color Measurement\n");
  log("---------------------------------------------------\n\n");

  if (args.in_Current_3D == nullptr) return missing(log, "in_Current_3D");
  log_received_lut(call);
  if (is_ref_cal(args)) {
    if (int rc = check_outputs(call); rc != kOk) return rc;
    return ref_cal(call);
  }
  return generate(call, record);
}

}  // namespace quadrell

int Quadrell(int mode, int sub_mode, char loop_code, const double Meas125[125][3],
             const double Meas125_re[125][3], const char* base3d_path,
             const double Target3D[4913][3], const uint16_t in_Current_3D[4913][3],
             const char* param_path, uint16_t out_3D[4913][3], uint8_t lut_image[29479],
             const double KWP[3], uint16_t SetCd) {
  using namespace quadrell;
  const GeneratorArguments args = {mode,       sub_mode,      loop_code,  Meas125, Meas125_re,
                                   base3d_path, Target3D,     in_Current_3D, param_path,
                                   out_3D,     lut_image,     KWP,        SetCd};
  StdoutSink standard_output;
  GeneratorServices services;
  services.log = &standard_output;
  return generate_lut(args, process_previous_call_parameters(), services);
}
