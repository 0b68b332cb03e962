#include "device_model.h"

#include <cstdio>
#include <cstring>

#include "flow_tables.h"
#include "grid_interp.h"
#include "lab_mode.h"
#include "ratio.h"
#include "result_codes.h"
#include "table_log.h"
#include "tables.h"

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
  bool s4_to_calibre;  // result into CalibReResult, negatives set to 0
};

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

void say(const char* text) {
  if (text != nullptr) std::fputs(text, stdout);
}

void say(const char* format, int value) {
  if (format != nullptr) std::printf(format, value);
}

void say(const char* format, double value) {
  if (format != nullptr) std::printf(format, value);
}

// Y of the first measured white over Y of the target white; logged only.
double ratio_tar(const ChainInputs& in) {
  const double target_white = in.target[kWhite][kY];
  return target_white != 0.0 ? in.measurements[kWhite125][kY] / target_white : 0.0;
}

void clear(double (*table)[3], int count) { std::memset(table, 0, sizeof(double) * 3 * count); }

// Index in the 17^3 grid of 9^3 node n.
int node17_of_9(int n) { return even_node_index(n, kGrid9); }

void delta_map_729(const ChainInputs& in, const ChainTexts& t) {
  say(t.s1_heading);
  if (t.s1_ratio != nullptr) say(t.s1_ratio, ratio_tar(in));
  clear(tmp729HokanBase3DXYZ729, kNodes9);
  for (int e = 0; e < kNodes5; ++e) {
    const int n9 = even_node_index(e, kGrid5);
    std::memcpy(tmp729HokanBase3DXYZ729[n9], in.reference[node17_of_9(n9)], sizeof(double) * 3);
  }
  if (t.s1_copied != nullptr) {
    say(t.s1_copied, kNodes9);
    log_table(tmp729HokanBase3DXYZ729, kNodes9, kLog729, kRow4);
  }
  say(t.s1_interpolate);
  Hokan_Midpoints(tmp729HokanBase3DXYZ729, kGrid5);
  say(t.s1_interpolated, kNodes9);
  log_table(tmp729HokanBase3DXYZ729, kNodes9, kLog729, kRow4);
  for (int n9 = 0; n9 < kNodes9; ++n9) {
    for (int c = 0; c < 3; ++c) {
      deltamap_XYZ729_Ver2[n9][c] = tmp729HokanBase3DXYZ729[n9][c] - in.reference[node17_of_9(n9)][c];
    }
  }
  say(t.s1_delta);
  log_table(deltamap_XYZ729_Ver2, kNodes9, kLog729, kRow4);
  say(t.s1_done);
}

void measurements_729(const ChainInputs& in, const ChainTexts& t) {
  say(t.s2_heading);
  say(t.s2_intro);
  clear(MeasLineXYZ729_Ver2, kNodes9);
  for (int e = 0; e < kNodes5; ++e) {
    std::memcpy(MeasLineXYZ729_Ver2[even_node_index(e, kGrid5)], in.measurements[e],
                sizeof(double) * 3);
  }
  say(t.s2_interpolate);
  Hokan_Midpoints(MeasLineXYZ729_Ver2, kGrid5);
  say(t.s2_interpolated);
  log_table(MeasLineXYZ729_Ver2, kNodes9, kLog729, kRow6);
  say(t.s2_correct);
  for (int n9 = 0; n9 < kNodes9; ++n9) {
    for (int c = 0; c < 3; ++c) {
      const double v = MeasLineXYZ729_Ver2[n9][c] - deltamap_XYZ729_Ver2[n9][c];
      MeasLineXYZ729_Ver2[n9][c] = v < 0.0 ? 0.0 : v;
    }
  }
  say(t.s2_corrected);
  log_table(MeasLineXYZ729_Ver2, kNodes9, kLog729, kRow6);
}

void delta_map_4913(const ChainInputs& in, const ChainTexts& t) {
  say(t.s3_heading);
  if (t.s3_ratio != nullptr) say(t.s3_ratio, ratio_tar(in));
  clear(HokanBase3DXYZ4913, kNodes);
  for (int n9 = 0; n9 < kNodes9; ++n9) {
    const int n = node17_of_9(n9);
    std::memcpy(HokanBase3DXYZ4913[n], in.reference[n], sizeof(double) * 3);
  }
  say(t.s3_copied, kNodes);
  log_table(HokanBase3DXYZ4913, kNodes, kLog4913, kRow4);
  say(t.s3_interpolate);
  Hokan_Midpoints(HokanBase3DXYZ4913, kGrid9);
  say(t.s3_interpolated, kNodes);
  log_table(HokanBase3DXYZ4913, kNodes, kLog4913, kRow4);
  say(t.s3_delta_intro);
  for (int n = 0; n < kNodes; ++n) {
    for (int c = 0; c < 3; ++c) {
      deltamap_XYZ4913_Ver2[n][c] = HokanBase3DXYZ4913[n][c] - in.reference[n][c];
    }
  }
  say(t.s3_delta);
  log_table(deltamap_XYZ4913_Ver2, kNodes, kLog4913, kRow6);
}

void measurements_4913(const ChainTexts& t) {
  say(t.s4_heading);
  clear(MeasLineXYZ4913_Ver2, kNodes);
  for (int n9 = 0; n9 < kNodes9; ++n9) {
    std::memcpy(MeasLineXYZ4913_Ver2[node17_of_9(n9)], MeasLineXYZ729_Ver2[n9], sizeof(double) * 3);
  }
  say(t.s4_interpolate);
  Hokan_Midpoints(MeasLineXYZ4913_Ver2, kGrid9);
  say(t.s4_interpolated);
  log_table(MeasLineXYZ4913_Ver2, kNodes, kLog4913, kRow6);
  say(t.s4_correct);
  double (*result)[3] = t.s4_to_calibre ? CalibReResult : MeasLineXYZ4913_Ver2;
  for (int n = 0; n < kNodes; ++n) {
    for (int c = 0; c < 3; ++c) {
      const double v = MeasLineXYZ4913_Ver2[n][c] - deltamap_XYZ4913_Ver2[n][c];
      result[n][c] = (t.s4_to_calibre && v < 0.0) ? 0.0 : v;
    }
  }
  say(t.s4_corrected);
  log_table(result, kNodes, kLog4913, kRow4);
}

void copy_model(double (*to)[3], const double (*from)[3]) {
  std::memcpy(to, from, sizeof(double) * 3 * kNodes);
}

}  // namespace

void setup_measurements(const double (*meas125)[3]) {
  std::printf("\n --- 工程測定データ 125色 --- \n");
  std::memcpy(MeasLineXYZ_Ver2, meas125, sizeof MeasLineXYZ_Ver2);
  std::printf("\n=== MeasLine_Ver2 : XYZ MeasLineXYZ_Ver2\n");
  log_table(MeasLineXYZ_Ver2, kNodes5, {11, 115}, kRow4);
  std::printf("// --- MeasLineXYZ_Ver2に工程測定データXYZ125色を設定完了 --- //\n");
}

void Gen729_HokanCLUTXYZBase3D_GenDeltaMap_Ver2(const ChainInputs& in) { delta_map_729(in, kVer2); }
void Gen729_HokanCLUTXYZMeasLine_with_DeltaMap_Ver2(const ChainInputs& in) {
  measurements_729(in, kVer2);
}
void Gen4913from729_HokanCLUTXYZBase3D_GenDeltaMap_Ver2(const ChainInputs& in) {
  delta_map_4913(in, kVer2);
}
void Gen4913from729_HokanCLUTXYZMeasLine_with_DeltaMap_Ver2(const ChainInputs&) {
  measurements_4913(kVer2);
}

void Gen729_HokanCLUTXYZBase3D_GenDeltaMap_Ver2CalibRe(const ChainInputs& in) {
  delta_map_729(in, kCalibRe);
}
void Gen729_HokanCLUTXYZMeasLine_with_DeltaMap_Ver2CalibRe(const ChainInputs& in) {
  measurements_729(in, kCalibRe);
}
void Gen4913from729_HokanCLUTXYZBase3D_GenDeltaMap_Ver2CalibRe(const ChainInputs& in) {
  delta_map_4913(in, kCalibRe);
}
void Gen4913from729_HokanCLUTXYZMeasLine_with_DeltaMap_Ver2CalibRe(const ChainInputs&) {
  measurements_4913(kCalibRe);
}

void run_ver2_chain(const ChainInputs& in) {
  Gen729_HokanCLUTXYZBase3D_GenDeltaMap_Ver2(in);
  Gen729_HokanCLUTXYZMeasLine_with_DeltaMap_Ver2(in);
  Gen4913from729_HokanCLUTXYZBase3D_GenDeltaMap_Ver2(in);
  Gen4913from729_HokanCLUTXYZMeasLine_with_DeltaMap_Ver2(in);
}

void run_calibre_chain(const ChainInputs& in) {
  Gen729_HokanCLUTXYZBase3D_GenDeltaMap_Ver2CalibRe(in);
  Gen729_HokanCLUTXYZMeasLine_with_DeltaMap_Ver2CalibRe(in);
  Gen4913from729_HokanCLUTXYZBase3D_GenDeltaMap_Ver2CalibRe(in);
  Gen4913from729_HokanCLUTXYZMeasLine_with_DeltaMap_Ver2CalibRe(in);
}

int predict_retry_reference(const uint16_t (*current_lut)[3], const double (*meas125_re)[3]) {
  copy_model(NativeBase3D, MeasLineXYZ4913_Ver2);
  std::printf("\n");
  for (int n = 0; n < kNodes; ++n) Hokan_Trilinear17(NativeBase3D, current_lut[n], RealRGBXYZ[n]);
  double ratio = 0.0;
  if (!luminance_ratio(meas125_re[kWhite125][kY], RealRGBXYZ[kWhite][kY], "RealRGBXYZ white",
                       ratio)) {
    return kNonPositiveWhite;
  }
  copy_model(NewNewBase3D, RealRGBXYZ);
  if (!scale_table(NewNewBase3D, kNodes, ratio, "NewNewBase3D")) return kNonPositiveWhite;
  std::memcpy(MeasLineXYZ_ReMeas, meas125_re, sizeof MeasLineXYZ_ReMeas);
  std::printf("再測定データでBas3Dを再作成\n");
  return kOk;
}

bool retry_uses_calibre_model(int mode, int sub_mode) {
  return mode == 0 || mode == 2 || mode == 7 || (mode == 5 && sub_mode == 5) ||
         (mode == 6 && sub_mode == 6);
}

void choose_retry_model(int mode, int sub_mode) {
  copy_model(MeasLineXYZ4913_Ver2,
             retry_uses_calibre_model(mode, sub_mode) ? CalibReResult : NewNewBase3D);
  std::printf("再補正時の4913展開データ\n");
  log_table(MeasLineXYZ4913_Ver2, kNodes, kLog4913, "MeasLineXYZ729, %d, %lf, %lf, %lf\n");
}

const double (*build_NewBase3D())[3] {
  for (int n = 0; n < kNodes; ++n) {
    for (int c = 0; c < 3; ++c) {
      const double v = MeasLineXYZ4913_Ver2[n][c];
      NewBase3D[n][c] = v < 0.0 ? 0.0 : v;
    }
  }
  log_table(NewBase3D, kNodes, kLog4913, kRow4);
  if (LAB == 0) return NewBase3D;
  ConvLAB_NewBase3D();
  return NewBase3DLAB;
}

}  // namespace quadrell
