#include "output_stage.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "flow_tables.h"
#include "lutcore/grid17.h"
#include "lutcore/lut_image.h"
#include "result_codes.h"
#include "table_log.h"
#include "tables.h"

namespace quadrell {
namespace {

constexpr double kMaxCode = lutcore::kMaxCode;
constexpr double kMax8Bit = 255.0;
constexpr double kTo8Bit = 0.0625;  // 12-bit code to the 8-bit scale of the search
constexpr double kNearGreyFloor = 8.0;  // deviations below this many codes pass unchanged

double limit_code(double v) { return std::min(std::max(v, 0.0), kMaxCode); }

// Integer part of a value limited to 0..4095 (not-a-number reads as 0).
uint16_t code_of(double v) {
  if (!(v > 0.0)) return 0;
  return static_cast<uint16_t>(std::min(v, kMaxCode));
}

void identity_codes(int node, double out[3]) {
  const lutcore::Levels l = lutcore::node_levels(node);
  out[0] = identity_code(l.r);
  out[1] = identity_code(l.g);
  out[2] = identity_code(l.b);
}

int node33(int i, int j, int k) { return (i * kGrid33 + j) * kGrid33 + k; }

void log_codes(const uint16_t (*lut)[3], const char* format) {
  log_table(lut, kNodes, kLog4913Lut, format);
}

// Factor of a deviation of m codes (m >= 1).
double near_grey_factor(int m, double cutoff, bool n_cut_valid, int n_cut) {
  if (!n_cut_valid || m >= n_cut) return cutoff;
  if (m >= kNearGreyFloor) {
    return ((m - kNearGreyFloor) * cutoff + (n_cut - m)) / (n_cut - kNearGreyFloor);
  }
  return 1.0;
}

void attenuate_node(int node, double cutoff, bool n_cut_valid, int n_cut) {
  double identity[3];
  identity_codes(node, identity);
  double d[3];
  double largest = 0.0;
  for (int c = 0; c < 3; ++c) {
    d[c] = lut3d17x17x17[node][c] - identity[c];
    largest = std::max(largest, std::fabs(d[c]));
  }
  const int m = static_cast<int>(largest);
  if (m == 0) return;
  const double factor = near_grey_factor(m, cutoff, n_cut_valid, n_cut);
  for (int c = 0; c < 3; ++c) {
    lut3d17x17x17[node][c] = code_of(std::trunc(identity[c] + d[c] * factor + 0.5));
  }
}

double MaxComponent(double a, double b, double c) { return std::max(a, std::max(b, c)); }

}  // namespace

int identity_code(int level) { return lutcore::level_code(level); }

bool in_grey_band(int node) {
  const lutcore::Levels l = lutcore::node_levels(node);
  const int hi = std::max(l.r, std::max(l.g, l.b));
  const int lo = std::min(l.r, std::min(l.g, l.b));
  return hi - lo <= 1;
}

void prefill_search_output(bool retry, const uint16_t (*current_lut)[3], bool logged) {
  for (int n = 0; n < kNodes; ++n) {
    if (retry) {
      for (int c = 0; c < 3; ++c) buf_LUT3D17Ini[n][c] = current_lut[n][c];
    } else {
      identity_codes(n, buf_LUT3D17Ini[n]);
    }
  }
  if (logged) {
    std::printf("buf_LUT3D%dIni設定値\n\n", kGrid);
    log_table(buf_LUT3D17Ini, kNodes, kLog4913, "%d, %lf, %lf, %lf\n");
  }
  for (int i = 0; i < kGrid33; ++i) {
    for (int j = 0; j < kGrid33; ++j) {
      for (int k = 0; k < kGrid33; ++k) {
        const double* start = buf_LUT3D17Ini[lutcore::node_index(i / 2, j / 2, k / 2)];
        const int n = node33(i, j, k);
        for (int c = 0; c < 3; ++c) {
          const double v = std::min(start[c] * kTo8Bit, kMax8Bit);
          OutCLUT_first[n][c] = v;
          OutCLUT_second[n][c] = v;
        }
      }
    }
  }
}

int read_search_result(int cmp_mode, bool logged) {
  if (cmp_mode != 0 && cmp_mode != 2) {
    std::printf("CMP mode setting error\n");
    return kCmpModeError;
  }
  const double (*result)[3] = cmp_mode == 2 ? OutCLUT_second : OutCLUT_first;
  std::memset(PostProcLut, 0, sizeof PostProcLut);
  std::memset(lut3d17x17x17, 0, sizeof lut3d17x17x17);
  for (int n = 0; n < kNodes; ++n) {
    const lutcore::Levels l = lutcore::node_levels(n);
    const double* v = result[node33(2 * l.r, 2 * l.g, 2 * l.b)];
    for (int c = 0; c < 3; ++c) lut3d17x17x17[n][c] = code_of(v[c] * kMaxCode / kMax8Bit + 0.5);
  }
  if (!logged) return kOk;
  std::printf("\nlut3dNxNxNデータ確認\n");
  log_codes(lut3d17x17x17, "%d,   %d, %d, %d\n");
  const int green = lutcore::node_index(0, kGrid - 1, 0);
  std::printf("G(0, 255, 0)\n");
  std::printf("%d,   %d, %d, %d\n", green, lut3d17x17x17[green][0], lut3d17x17x17[green][1],
              lut3d17x17x17[green][2]);
  std::printf("Grey軸は調整しません(WBデータ有効)\n");
  std::printf("\n--- : Start of Post Processing ---\n");
  return kOk;
}

void PostProc_GreyAxis() {
  for (int n = 0; n < kNodes; ++n) {
    if (in_grey_band(n)) {
      identity_codes(n, PostProcLut[n]);
    } else {
      for (int c = 0; c < 3; ++c) PostProcLut[n][c] = lut3d17x17x17[n][c];
    }
  }
}

void PostProc_NearGrey(double cutoff) {
  for (int n = 0; n < kNodes; ++n) {
    for (int c = 0; c < 3; ++c) lut3d17x17x17[n][c] = code_of(PostProcLut[n][c] + 0.5);
  }
  const double n_cut_real = cutoff > 0.0 ? kNearGreyFloor / cutoff : HUGE_VAL;
  const bool n_cut_valid = n_cut_real <= INT_MAX;
  const int n_cut = n_cut_valid ? static_cast<int>(n_cut_real) : 0;
  for (int k = 0; k < kGrid; ++k) {
    for (int a = -1; a <= 1; ++a) {
      for (int b = -1; b <= 1; ++b) {
        for (int c = -1; c <= 1; ++c) {
          const int r = k + a, g = k + b, bl = k + c;
          if (r < 0 || g < 0 || bl < 0 || r >= kGrid || g >= kGrid || bl >= kGrid) continue;
          attenuate_node(lutcore::node_index(r, g, bl), cutoff, n_cut_valid, n_cut);
        }
      }
    }
  }
}

void combine_pass_result(bool retry, const uint16_t (*current_lut)[3], double coef) {
  std::printf("--- : End of Post Processing --- \n");
  uint16_t (*stored)[3] = retry ? lut_L1 : lut_L0;
  std::memcpy(stored, lut3d17x17x17, sizeof lut3d17x17x17);
  log_codes(stored, "%d, %d, %d, %d\n");
  std::printf("本ループL%dの補正値算出完\n", retry ? 1 : 0);
  if (retry) {
    std::printf("Retry1 ループ：3DLUT 補正係数 = %lf\n", coef);
  } else {
    std::printf("Retry0 ループ：3DLUT 補正係数は初期値 1.0設定\n");
  }
  for (int n = 0; n < kNodes; ++n) {
    double v[3];
    bool over = false;
    for (int c = 0; c < 3; ++c) {
      if (retry) {
        // The model's codes for the targets (lut_L0) in place of the current LUT: the two are
        // the same after an initial run, and unlike the current LUT, lut_L0 keeps measuring
        // the remaining error once the LUT has been corrected before.
        const double cur = current_lut[n][c];
        v[c] = cur + (lut_L0[n][c] - lut_L1[n][c]) * coef;
      } else {
        v[c] = lut_L0[n][c];
      }
      over = over || v[c] > kMaxCode;
      v[c] = std::max(0.0, v[c]);
    }
    if (over) {
      // Keep the channel ratios with the largest channel at 4095; multiplying before
      // dividing makes that channel exactly 4095.
      const double largest = MaxComponent(v[0], v[1], v[2]);
      for (double& x : v) x = x * kMaxCode / largest;
    }
    for (int c = 0; c < 3; ++c) FinalLut[n][c] = limit_code(std::trunc(v[c]));
  }
  log_table(FinalLut, kNodes, kLog4913, "%d, %lf, %lf, %lf\n");
}

void write_outputs(uint16_t (*out_3D)[3], uint8_t* lut_image) {
  lutcore::pack_lut_image(FinalLut, lut_image);
  std::printf("12bit CSVデータを出力\n");
  for (int n = 0; n < kNodes; ++n) {
    for (int c = 0; c < 3; ++c) out_3D[n][c] = code_of(FinalLut[n][c] + 0.5);
  }
}

void run_ref_cal(const uint16_t (*current_lut)[3], uint16_t (*out_3D)[3], uint8_t* lut_image) {
  std::printf("\n------>> mode = 8, 特別対応 計算モード処理実行\n");
  std::printf("ref-計算用　diffデータ読み込み値\n");
  log_table(out_3D, kNodes, {5, 4908}, "%d, %d, %d, %d\n");
  std::printf("\n");
  constexpr double kDiffOffset = 32768.0;
  for (int n = 0; n < kNodes; ++n) {
    for (int c = 0; c < 3; ++c) {
      FinalLut[n][c] = limit_code(static_cast<double>(current_lut[n][c]) + out_3D[n][c] - kDiffOffset);
    }
  }
  std::printf("Ref-Cal L3D\n");
  log_table(FinalLut, kNodes, {20, 4894}, "%d, %lf, %lf, %lf\n");
  write_outputs(out_3D, lut_image);
  std::printf("End of Ref-計算mode \n");
}

int post_process_search_result(bool logged) {
  const int rc = read_search_result(CMPmode, logged);
  if (rc != kOk) return rc;
  PostProc_GreyAxis();
  PostProc_NearGrey(th_cutoff);
  return kOk;
}

void store_retry_reference() {
  std::memcpy(lut_L0, lut3d17x17x17, sizeof lut3d17x17x17);
}

int finish_pass(bool retry, const uint16_t (*current_lut)[3], uint16_t (*out_3D)[3],
                uint8_t* lut_image) {
  if (const int rc = post_process_search_result(); rc != kOk) return rc;
  combine_pass_result(retry, current_lut, retry ? deltaCoefRetry1 : 1.0);
  write_outputs(out_3D, lut_image);
  std::printf("End of 12bit CSVデータを出力\n");
  return kOk;
}

}  // namespace quadrell
