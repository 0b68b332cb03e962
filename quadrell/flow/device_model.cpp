/*
 * Expands 125 measured colours, 5 nodes per axis, to 17 per axis, using a dense reference table to
 * supply the curvature that straight-line filling misses. expand_model runs four steps over shared
 * scratch tables: the reference is thinned and refilled by midpoints, the error of that filling is
 * kept as a delta map, and the map is subtracted from measurements filled the same way, first from
 * 5 to 9 nodes, then from 9 to 17. For a retry, other functions predict a new reference, choose
 * between two models and copy the choice without negative values.
 */
#include "device_model.h"

#include <cstdio>
#include <cstring>

#include "grid_interp.h"
#include "ratio.h"
#include "result_codes.h"
#include "table_log.h"

namespace quadrell {
namespace {

constexpr int kWhite125 = kNodes5 - 1;
constexpr int kWhite = kNodes - 1;
constexpr int kY = 1;

const char* const kRow4 = "%d : %.4lf, %.4lf, %.4lf\n";
const char* const kRow6 = "%d : %.6lf, %.6lf, %.6lf\n";

// Log texts of the two chains; a null text is not printed.
struct ChainTexts {
  // Step 1: delta map of the 9^3 stage.
  const char* s1_heading;
  const char* s1_ratio;        // with ratioTar
  const char* s1_copied;       // with 729; the copied table is logged after it
  const char* s1_interpolate;
  // Passed straight to log() as a format, like s3_copied and s3_interpolated, so these three must
  // not be null in either chain.
  const char* s1_interpolated; // with 729
  const char* s1_delta;
  const char* s1_done;
  // Step 2: measurements on the 9^3 grid.
  const char* s2_heading;
  const char* s2_intro;
  const char* s2_interpolate;
  const char* s2_interpolated;
  const char* s2_correct;
  const char* s2_corrected;
  // Step 3: delta map of the 17^3 stage.
  const char* s3_heading;
  const char* s3_ratio;
  const char* s3_copied;       // with 4913
  const char* s3_interpolate;
  const char* s3_interpolated; // with 4913
  const char* s3_delta_intro;
  const char* s3_delta;
  // Step 4: measurements on the 17^3 grid.
  const char* s4_heading;
  const char* s4_interpolate;
  const char* s4_interpolated;
  const char* s4_correct;
  const char* s4_corrected;
  // Governs step 4 alone; step 2 clamps in both chains. Where this is false, the finished model
  // may hold negative components.
  bool s4_clamps;  // negative model components set to 0
};

// Filled by position, so the entries must keep the member order of ChainTexts; two swapped strings
// would still compile. Texts printed with a value must keep a matching %d or %lf.
const ChainTexts kVer2 = {
    "\n①Gen729_HokanCLUTXYZBase3D_GenDeltaMap_Ver2 \n",
    "\n ratioTar in ① = %lf\n",
    "工程測定125色でScalingしたBase3D(Target3Dwgt)を%dの該当グリッドへ単純コピー\n\n",
    "\n\ntmp729HokanBase3DXYZ729に対し、間を線形補間する\n",
    "=== 線形補間後: XYZ tmp729HokanBase3DXYZ729%d_Ver2\n\n",
    "\n=== 算出された差分マップ : XYZ deltamap_XYZ729_Ver2\n",
    "1st; Base(Target729wgt)のdelta_map729算出完了\n",
    "\n②Gen729_HokanCLUTXYZMeasLine_with_DeltaMap_Ver2 \n",
    "②工程測定データ125色を使って最初に線形補間\n",
    "\ntmp729MeasLineXYZ729_Ver2に対し、間を線形補間で算出する（線形補間で上書き）\n",
    "=== 線形補間後 : XYZ MeasLineXYZ729_Ver2\n",
    "=== Delta Mapを使って補正処理後_Ver2\n",
    "=== 補間された工程MeasLineに対し、Base3DのDeltaMapを減算して補正後_Ver2\n",
    "\n③Gen4913from729_HokanCLUTXYZBase3D_GenDeltaMap_Ver2 \n",
    "\n ratioTar in ③ = %lf\n",
    "工程測定729色を%dの該当グリッドへ単純コピー\n\n",
    "\nHokanBase3DXYZ4913に対し、間を線形補間で更新\n",
    "=== 線形補間後: XYZ HokanBase3DXYZ%d_Ver2\n\n",
    "\n\n// --- 線形補間データを使い、実測値Base3DXYZ4913に対する差分マップ算出_Ver2\n",
    "\n=== 算出された差分マップ : XYZ deltamap_XYZ4913_Ver2\n",
    "\n④Gen4913from729_HokanCLUTXYZMeasLine_with_DeltaMap_Ver2 \n",
    "\nMeasLineXYZ4913_Ver2に対し、間を線形補間で更新する（線形補間で上書き）\n",
    "=== 線形補間後 : XYZ MeasLineXYZ4913_Ver2\n",
    "\n=== Delta Mapを使って補正処理後_Ver2\n",
    "=== ④補間されたMeasLine729に対し、Base3DScaling(TargetScaling)のDeltaMapを減算して補正後_Ver2\n",
    false,
};

// The null entries drop the heading, ratio and copied table of step 1 and the ratio of step 3 from
// the log. Apart from clamping in step 4, the calculation is the same as with kVer2.
const ChainTexts kCalibRe = {
    nullptr,
    nullptr,
    nullptr,
    "\n\ntmp729HokanBase3DXYZ729に対し、間を線形補間するVer2CalibRe\n",
    "=== 線形補間後: XYZ tmp729HokanBase3DXYZ729%d_Ver2CalibRe\n",
    "\n=== 算出された差分マップ : XYZ deltamap_XYZ729_Ver2CalibRe\n",
    "1st; NewNewBaseのdelta_map729算出完了CalibRe\n",
    "\n②Gen729_HokanCLUTXYZMeasLine_with_DeltaMap_Ver2CalibRe \n",
    "②グリッド合わせ後の測定データを線形補間Ver2CalibRe\n",
    "\ntmp729MeasLineXYZ729_Ver2(CalibRe)に対し、間を線形補間で算出する(線形補間で上書き)Ver2CalibRe\n",
    "=== 線形補間後 : XYZ MeasLineXYZ729_Ver2CalibRe\n",
    "=== Delta Mapを使って補正処理後_Ver2CalibRe\n",
    "=== 補間された実測値(正しいGridへ変換されている)に対し、NewNewBase3DのDeltaMapを減算して補正後_Ver2CalibRe\n",
    "\n③Gen4913from729_HokanCLUTXYZBase3D_GenDeltaMap_Ver2CalibRe\n",
    nullptr,
    "工程測定729色を%dの該当グリッドへ単純コピーVer2CalibRe\n",
    "\nHokanBase3DXYZ4913に対し、間を線形補間で更新Ver2CalibRe\n",
    "=== 線形補間後: XYZ HokanBase3DXYZ%d_Ver2CalibRe\n",
    "\n// --- 線形補間データを使い、実測値Base3DXYZ4913に対する差分マップ算出_Ver2CalibRe\n",
    "=== 算出されたNewNewBase3Dの差分マップ : XYZ deltamap_XYZ4913_Ver2CalibRe\n",
    "\n④Gen4913from729_HokanCLUTXYZMeasLine_with_DeltaMap_Ver2CalibRe\n",
    "\nMeasLineXYZ4913_Ver2に対し、間を線形補間で更新する(線形補間で上書き)Ver2CalibRe\n",
    "=== 線形補間後 : XYZ MeasLineXYZ4913_Ver2CalibRe\n",
    "\n=== NewNewBase3Dで求めたDelta Mapを使って補正処理後_Ver2CalibRe\n",
    "=== ④補間されたMeasLine729に対し、NewNewBase3DのDeltaMapを減算して補正後_Ver2CalibRe\n",
    true,
};

// Y of the first measured white over Y of the target white; logged only.
double ratio_tar(const ChainInputs& in) {
  const double target_white = in.target[kWhite][kY];
  // A target white of zero gives 0 instead of a division by zero, and the run goes on because no
  // result depends on this figure.
  return target_white != 0.0 ? in.measurements[kWhite125][kY] / target_white : 0.0;
}

// The count is in nodes of three doubles, not in doubles or bytes.
void clear(Rows table, int count) { std::memset(table, 0, sizeof(double) * 3 * count); }

// A log text; null texts belong to the other chain and are not printed.
void say(const Log& log, const char* text) {
  if (text != nullptr) log.text(text);
}

// Index in the 17^3 grid of 9^3 node n.
int node17_of_9(int n) { return even_node_index(n, kGrid9); }

// fine := 0, then `value(e)` at the even node of every node e of the coarse grid (n_coarse
// nodes per axis), ready for the midpoint fill.
template <class Value>
void place_coarse(Rows fine, int n_coarse, Value value) {
  // Doubling a grid of n nodes per axis gives 2n - 1, since new nodes lie only between old ones: 5
  // becomes 9 (729 nodes) and 9 becomes 17 (4913 nodes).
  clear(fine, (2 * n_coarse - 1) * (2 * n_coarse - 1) * (2 * n_coarse - 1));
  for (int e = 0; e < n_coarse * n_coarse * n_coarse; ++e) {
    // value(e) must yield three doubles outside `fine`, which has just been cleared and would
    // otherwise supply zeros.
    std::memcpy(fine[even_node_index(e, n_coarse)], value(e), sizeof(double) * 3);
  }
}

// delta := interpolated - `reference(n)` at every node n.
template <class Reference>
void delta_map(Rows delta, ConstRows interpolated, int count, Reference reference) {
  // Suppose the reference is 10 and 30 at two coarse nodes and 18 between them: the midpoint is 20
  // and the delta +2. Measurements of 12 and 32 then fill to 22 and are corrected to 20. The delta
  // is an absolute XYZ difference, so it fits only when the reference has about the luminance
  // scale of the measurements.
  for (int n = 0; n < count; ++n) {
    for (int c = 0; c < 3; ++c) delta[n][c] = interpolated[n][c] - reference(n)[c];
  }
}

// table := table - delta at every node, negative results set to 0 when `clamp`.
void subtract_delta(Rows table, ConstRows delta, int count, bool clamp) {
  for (int n = 0; n < count; ++n) {
    for (int c = 0; c < 3; ++c) {
      // Near black the delta can exceed the filled value: 0.2 minus 0.3 gives -0.1, which becomes
      // 0 when clamping.
      const double v = table[n][c] - delta[n][c];
      table[n][c] = (clamp && v < 0.0) ? 0.0 : v;
    }
  }
}

void delta_map_729(const Log& log, const ChainInputs& in, const ChainTexts& t, ChainScratch& s) {
  // Reads the 17^3 reference by 9^3 node number. The placement below doubles twice: 5^3 node (1,
  // 2, 3) is (2, 4, 6) in the 9^3 grid and (4, 8, 12) in the reference.
  const auto reference_at = [&](int n9) { return in.reference[node17_of_9(n9)]; };
  say(log, t.s1_heading);
  if (t.s1_ratio != nullptr) log(t.s1_ratio, ratio_tar(in));
  place_coarse(s.tmp729HokanBase3DXYZ729, kGrid5,
               [&](int e) { return reference_at(even_node_index(e, kGrid5)); });
  if (t.s1_copied != nullptr) {
    log(t.s1_copied, kNodes9);
    log_table(log, s.tmp729HokanBase3DXYZ729, kNodes9, kLog729, kRow4);
  }
  say(log, t.s1_interpolate);
  Hokan_Midpoints(s.tmp729HokanBase3DXYZ729, kGrid5);
  log(t.s1_interpolated, kNodes9);
  log_table(log, s.tmp729HokanBase3DXYZ729, kNodes9, kLog729, kRow4);
  // All 729 nodes are compared with the true reference. At the 125 placed nodes the difference is
  // 0, so the map holds values only where the fill had to estimate.
  delta_map(s.deltamap_XYZ729_Ver2, s.tmp729HokanBase3DXYZ729, kNodes9, reference_at);
  say(log, t.s1_delta);
  log_table(log, s.deltamap_XYZ729_Ver2, kNodes9, kLog729, kRow4);
  say(log, t.s1_done);
}

void measurements_729(const Log& log, const ChainInputs& in, const ChainTexts& t, ChainScratch& s) {
  say(log, t.s2_heading);
  say(log, t.s2_intro);
  // The measurements are already in 5^3 node order, so the node number indexes them directly.
  place_coarse(s.MeasLineXYZ729_Ver2, kGrid5, [&](int e) { return in.measurements[e]; });
  say(log, t.s2_interpolate);
  Hokan_Midpoints(s.MeasLineXYZ729_Ver2, kGrid5);
  say(log, t.s2_interpolated);
  log_table(log, s.MeasLineXYZ729_Ver2, kNodes9, kLog729, kRow6);
  say(log, t.s2_correct);
  // Uses the map delta_map_729 has just left in the scratch tables. Clamping here is fixed, so
  // step 4 starts from values that are not negative.
  subtract_delta(s.MeasLineXYZ729_Ver2, s.deltamap_XYZ729_Ver2, kNodes9, true);
  say(log, t.s2_corrected);
  log_table(log, s.MeasLineXYZ729_Ver2, kNodes9, kLog729, kRow6);
}

void delta_map_4913(const Log& log, const ChainInputs& in, const ChainTexts& t, ChainScratch& s) {
  say(log, t.s3_heading);
  if (t.s3_ratio != nullptr) log(t.s3_ratio, ratio_tar(in));
  // Takes the reference itself at the 729 nodes, not the estimate filled in step 1, so this second
  // map holds only the error of going from 9 to 17 nodes.
  place_coarse(s.HokanBase3DXYZ4913, kGrid9, [&](int n9) { return in.reference[node17_of_9(n9)]; });
  log(t.s3_copied, kNodes);
  log_table(log, s.HokanBase3DXYZ4913, kNodes, kLog4913, kRow4);
  say(log, t.s3_interpolate);
  Hokan_Midpoints(s.HokanBase3DXYZ4913, kGrid9);
  log(t.s3_interpolated, kNodes);
  log_table(log, s.HokanBase3DXYZ4913, kNodes, kLog4913, kRow4);
  say(log, t.s3_delta_intro);
  delta_map(s.deltamap_XYZ4913_Ver2, s.HokanBase3DXYZ4913, kNodes,
            [&](int n) { return in.reference[n]; });
  say(log, t.s3_delta);
  log_table(log, s.deltamap_XYZ4913_Ver2, kNodes, kLog4913, kRow6);
}

// The corrected 9^3 measurements interpolated to 17^3 (logged as MeasLineXYZ4913_Ver2),
// minus the 17^3 delta map.
void measurements_4913(const Log& log, const ChainTexts& t, const ChainScratch& s, Rows model) {
  say(log, t.s4_heading);
  // Starting from the corrected table carries the first correction into the new nodes between.
  // Filling the uncorrected measurements would leave the error of step 1 in the model.
  place_coarse(model, kGrid9, [&](int n9) { return s.MeasLineXYZ729_Ver2[n9]; });
  say(log, t.s4_interpolate);
  Hokan_Midpoints(model, kGrid9);
  say(log, t.s4_interpolated);
  log_table(log, model, kNodes, kLog4913, kRow6);
  say(log, t.s4_correct);
  // Both maps are 0 at the 125 measured positions, so a measured value that is not negative
  // reaches the model unchanged; the corrections move only the nodes in between.
  subtract_delta(model, s.deltamap_XYZ4913_Ver2, kNodes, t.s4_clamps);
  say(log, t.s4_corrected);
  log_table(log, model, kNodes, kLog4913, kRow4);
}

}  // namespace

// Only writes to the log; expand_model gets the measurements through its own inputs.
void log_measurement_setup(const Log& log, ConstRows meas125) {
  log("\n --- 工程測定データ 125色 --- \n");
  log("\n=== MeasLine_Ver2 : XYZ MeasLineXYZ_Ver2\n");
  log_table(log, meas125, kNodes5, {11, 115}, kRow4);
  log("// --- MeasLineXYZ_Ver2に工程測定データXYZ125色を設定完了 --- //\n");
}

void expand_model(const Log& log, Chain chain, const ChainInputs& in, ChainScratch& scratch,
                  Rows model) {
  const ChainTexts& texts = chain == Chain::kVer2 ? kVer2 : kCalibRe;
  // The order is fixed: steps 2 and 4 each subtract the map made just before, and step 4 also
  // needs the table from step 2. The scratch tables may hold old data on entry, since each is
  // cleared or fully written before it is read.
  delta_map_729(log, in, texts, scratch);
  measurements_729(log, in, texts, scratch);
  delta_map_4913(log, in, texts, scratch);
  measurements_4913(log, texts, scratch, model);
}

int predict_retry_reference(const Log& log, ConstRows native_model, ConstCodeRows current_lut,
                            ConstRows meas125_re, Rows new_new_base3d) {
  // Looking up each node's current LUT code in the native model predicts the XYZ the display gives
  // with that LUT loaded. The codes go in as they are, with no rounding to grid nodes.
  log("\n");
  // RealRGBXYZ, kept in the table that becomes its scaled form NewNewBase3D.
  for (int n = 0; n < kNodes; ++n) Hokan_Trilinear17(native_model, current_lut[n], new_new_base3d[n]);
  double ratio = 0.0;
  // One factor fits the prediction to the re-measured white: a predicted Y of 500 and a measured
  // 490 scale all nodes by 0.98. The table is already overwritten at this point, so after
  // kNonPositiveWhite it holds no usable reference.
  if (!luminance_ratio(log, meas125_re[kWhite125][kY], new_new_base3d[kWhite][kY],
                       "RealRGBXYZ white", ratio) ||
      !scale_table(log, new_new_base3d, kNodes, ratio, "NewNewBase3D")) {
    return kNonPositiveWhite;
  }
  log("再測定データでBas3Dを再作成\n");
  return kOk;
}

bool retry_uses_calibre_model(int mode, int sub_mode) {
  // Modes 0, 2 and 7 ignore sub_mode, while 5 and 6 need it to repeat the mode: (5, 5) is true,
  // (5, 6) false.
  return mode == 0 || mode == 2 || mode == 7 || (mode == 5 && sub_mode == 5) ||
         (mode == 6 && sub_mode == 6);
}

ConstRows choose_retry_model(const Log& log, int mode, int sub_mode, ConstRows calibre_result,
                             ConstRows new_new_base3d) {
  // Selects one of the caller's tables without copying it, so the result is valid only as long as
  // that table is.
  const ConstRows model = retry_uses_calibre_model(mode, sub_mode) ? calibre_result : new_new_base3d;
  log("再補正時の4913展開データ\n");
  log_table(log, model, kNodes, kLog4913, "MeasLineXYZ729, %d, %lf, %lf, %lf\n");
  return model;
}

void build_NewBase3D(const Log& log, ConstRows model, Rows new_base3d) {
  for (int n = 0; n < kNodes; ++n) {
    for (int c = 0; c < 3; ++c) {
      const double v = model[n][c];
      // Negative components are removed here whichever model was chosen. Each value depends only
      // on its own source element, so both arguments may be the same table.
      new_base3d[n][c] = v < 0.0 ? 0.0 : v;
    }
  }
  log_table(log, new_base3d, kNodes, kLog4913, kRow4);
}

}  // namespace quadrell
