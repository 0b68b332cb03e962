/*
 * Carries a 17^3 LUT into the search and back out. The start LUT is spread over the 33^3 result
 * tables on the 8-bit scale; after the search the even nodes are read back as 12-bit codes, the
 * grey band is reset to identity and its neighbours are pulled towards it. The outcome is then
 * taken as it is or, in a retry, used to correct the current LUT, and finally packed and written.
 * Tables belong to the caller, and several are both input and output, so the order of the steps
 * matters.
 */
#include "output_stage.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "lutcore/grid17.h"
#include "lutcore/lut_image.h"
#include "result_codes.h"
#include "table_log.h"

namespace quadrell {
namespace {

constexpr double kMaxCode = lutcore::kMaxCode;
constexpr double kMax8Bit = 255.0;
constexpr double kTo8Bit = 0.0625;  // 12-bit code to the 8-bit scale of the search
// Also the point where the falling part of the attenuation curve starts.
constexpr double kNearGreyFloor = 8.0;  // deviations below this many codes pass unchanged

double limit_code(double v) { return std::min(std::max(v, 0.0), kMaxCode); }

// Integer part of a value limited to 0..4095 (not-a-number reads as 0).
uint16_t code_of(double v) {
  // Testing for "not greater than 0" sends not-a-number here too, before the cast, which would be
  // undefined for it.
  if (!(v > 0.0)) return 0;
  // The cast truncates, so callers that want rounding add 0.5 first.
  return static_cast<uint16_t>(std::min(v, kMaxCode));
}

void identity_codes(int node, double out[3]) {
  const lutcore::Levels l = lutcore::node_levels(node);
  out[0] = identity_code(l.r);
  out[1] = identity_code(l.g);
  out[2] = identity_code(l.b);
}

// Node (r, g, b) of the 17^3 grid sits at (2r, 2g, 2b) here, since 33 = 2 * 17 - 1.
int node33(int i, int j, int k) { return (i * kGrid33 + j) * kGrid33 + k; }

void log_codes(const Log& log, ConstCodeRows lut, const char* format) {
  log_table(log, lut, kNodes, kLog4913Lut, format);
}

// Factor of a deviation of m codes (m >= 1).
double near_grey_factor(int m, double cutoff, bool n_cut_valid, int n_cut) {
  // From here on n_cut > m, so the division below, reached only with m >= 8, has a positive
  // divisor.
  if (!n_cut_valid || m >= n_cut) return cutoff;
  if (m >= kNearGreyFloor) {
    // Straight line from 1 at m = 8 to cutoff at m = n_cut. With cutoff 0.5, n_cut is 16 and m =
    // 12 gives (4 * 0.5 + 4) / 8 = 0.75.
    return ((m - kNearGreyFloor) * cutoff + (n_cut - m)) / (n_cut - kNearGreyFloor);
  }
  return 1.0;
}

// Pulls one node towards its identity codes. The largest channel deviation picks a single factor
// for all three, which keeps the direction of the colour shift. With cutoff 0.5, a channel at 1048
// over identity 1024 deviates by 24, gets factor 0.5 if no channel deviates more, and ends at
// 1036.
void attenuate_node(CodeRows lut, int node, double cutoff, bool n_cut_valid, int n_cut) {
  double identity[3];
  identity_codes(node, identity);
  double d[3];
  double largest = 0.0;
  for (int c = 0; c < 3; ++c) {
    d[c] = lut[node][c] - identity[c];
    largest = std::max(largest, std::fabs(d[c]));
  }
  const int m = static_cast<int>(largest);
  // Codes and identity are whole numbers, so 0 means the node is exactly at identity.
  if (m == 0) return;
  const double factor = near_grey_factor(m, cutoff, n_cut_valid, n_cut);
  for (int c = 0; c < 3; ++c) {
    lut[node][c] = code_of(std::trunc(identity[c] + d[c] * factor + 0.5));
  }
}

double MaxComponent(double a, double b, double c) { return std::max(a, std::max(b, c)); }

}  // namespace

int identity_code(int level) { return lutcore::level_code(level); }

// The band is the 17 diagonal nodes plus the 6 other corners of each of the 16 cells along the
// diagonal: 17 + 96 = 113.
bool in_grey_band(int node) {
  const lutcore::Levels l = lutcore::node_levels(node);
  const int hi = std::max(l.r, std::max(l.g, l.b));
  const int lo = std::min(l.r, std::min(l.g, l.b));
  return hi - lo <= 1;
}

void fill_start_lut(const Log& log, bool retry, ConstCodeRows current_lut, Rows start_lut) {
  for (int n = 0; n < kNodes; ++n) {
    if (retry) {
      for (int c = 0; c < 3; ++c) start_lut[n][c] = current_lut[n][c];
    } else {
      identity_codes(n, start_lut[n]);
    }
  }
  log("buf_LUT3D%dIni設定値\n\n", kGrid);
  log_table(log, start_lut, kNodes, kLog4913, "%d, %lf, %lf, %lf\n");
}

void prefill_search_output(ConstRows start_lut, SearchOutput& out) {
  for (int i = 0; i < kGrid33; ++i) {
    for (int j = 0; j < kGrid33; ++j) {
      for (int k = 0; k < kGrid33; ++k) {
        // Halving rounds down, so an odd fine node takes the start code of its lower neighbour;
        // index 32 maps to 16, the last coarse node.
        const double* start = start_lut[lutcore::node_index(i / 2, j / 2, k / 2)];
        const int n = node33(i, j, k);
        for (int c = 0; c < 3; ++c) {
          // The limit matters at the top level only: 4095 * 0.0625 is 255.9375.
          const double v = std::min(start[c] * kTo8Bit, kMax8Bit);
          out.first[n][c] = v;
          out.second[n][c] = v;
        }
      }
    }
  }
}

int read_search_result(const Log& log, int cmp_mode, const SearchOutput& result, CodeRows lut) {
  // Checked before anything is written, so on an error `lut` keeps its contents.
  if (cmp_mode != 0 && cmp_mode != 2) {
    log("CMP mode setting error\n");
    return kCmpModeError;
  }
  const double (*table)[3] = cmp_mode == 2 ? result.second : result.first;
  for (int n = 0; n < kNodes; ++n) {
    const lutcore::Levels l = lutcore::node_levels(n);
    // Only the even nodes of the fine grid are read; they are the 17^3 nodes.
    const double* v = table[node33(2 * l.r, 2 * l.g, 2 * l.b)];
    // The scale is 4095 / 255 rather than 16, so that 255.0 reads as full code 4095.
    for (int c = 0; c < 3; ++c) lut[n][c] = code_of(v[c] * kMaxCode / kMax8Bit + 0.5);
  }
  if (!log.on()) return kOk;
  log("\nlut3dNxNxNデータ確認\n");
  log_codes(log, lut, "%d,   %d, %d, %d\n");
  const int green = lutcore::node_index(0, kGrid - 1, 0);
  log("G(0, 255, 0)\n");
  log("%d,   %d, %d, %d\n", green, lut[green][0], lut[green][1], lut[green][2]);
  log("Grey軸は調整しません(WBデータ有効)\n");
  log("\n--- : Start of Post Processing ---\n");
  return kOk;
}

void PostProc_GreyAxis(ConstCodeRows lut, Rows post) {
  for (int n = 0; n < kNodes; ++n) {
    if (in_grey_band(n)) {
      identity_codes(n, post[n]);
    } else {
      for (int c = 0; c < 3; ++c) post[n][c] = lut[n][c];
    }
  }
}

// Expects `post` from PostProc_GreyAxis. The loops reach grey band nodes more than once, but those
// are at identity and stay unchanged. A node whose levels span 2 has just one centre k, its lowest
// level plus 1, so no deviation is attenuated twice.
void PostProc_NearGrey(ConstRows post, double cutoff, CodeRows lut) {
  for (int n = 0; n < kNodes; ++n) {
    for (int c = 0; c < 3; ++c) lut[n][c] = code_of(post[n][c] + 0.5);
  }
  const double n_cut_real = cutoff > 0.0 ? kNearGreyFloor / cutoff : HUGE_VAL;
  // Tested before the cast, because converting a double beyond the int range is undefined.
  const bool n_cut_valid = n_cut_real <= INT_MAX;
  const int n_cut = n_cut_valid ? static_cast<int>(n_cut_real) : 0;
  for (int k = 0; k < kGrid; ++k) {
    for (int a = -1; a <= 1; ++a) {
      for (int b = -1; b <= 1; ++b) {
        for (int c = -1; c <= 1; ++c) {
          const int r = k + a, g = k + b, bl = k + c;
          if (r < 0 || g < 0 || bl < 0 || r >= kGrid || g >= kGrid || bl >= kGrid) continue;
          attenuate_node(lut, lutcore::node_index(r, g, bl), cutoff, n_cut_valid, n_cut);
        }
      }
    }
  }
}

// The table goes from `lut` to `post` and back to `lut`; each step needs the one before it.
int post_process_search_result(const Log& log, int cmp_mode, double cutoff,
                               const SearchOutput& result, Rows post, CodeRows lut) {
  if (const int rc = read_search_result(log, cmp_mode, result, lut); rc != kOk) return rc;
  PostProc_GreyAxis(lut, post);
  PostProc_NearGrey(post, cutoff, lut);
  return kOk;
}

void combine_pass_result(const Log& log, bool retry, ConstCodeRows current_lut,
                         ConstCodeRows reference, ConstCodeRows pass, double coef,
                         Rows final_lut) {
  log("--- : End of Post Processing --- \n");
  log_codes(log, pass, "%d, %d, %d, %d\n");
  log("本ループL%dの補正値算出完\n", retry ? 1 : 0);
  if (retry) {
    log("Retry1 ループ：3DLUT 補正係数 = %lf\n", coef);
  } else {
    log("Retry0 ループ：3DLUT 補正係数は初期値 1.0設定\n");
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
        // With current 2000, reference 2100, pass 2060 and coef 0.5 the new value is 2020.
        // `reference` is read in a retry run only.
        v[c] = cur + (reference[n][c] - pass[n][c]) * coef;
      } else {
        v[c] = pass[n][c];
      }
      over = over || v[c] > kMaxCode;
      // Negative channels become 0 before the scaling below, so they take no part in the ratios.
      v[c] = std::max(0.0, v[c]);
    }
    if (over) {
      // Keep the channel ratios with the largest channel at 4095; multiplying before
      // dividing makes that channel exactly 4095.
      const double largest = MaxComponent(v[0], v[1], v[2]);
      // For example (5000, 2500, 0) becomes (4095, 2047.5, 0), and the truncation then gives 2047
      // in the middle.
      for (double& x : v) x = x * kMaxCode / largest;
    }
    for (int c = 0; c < 3; ++c) final_lut[n][c] = limit_code(std::trunc(v[c]));
  }
  log_table(log, final_lut, kNodes, kLog4913, "%d, %lf, %lf, %lf\n");
}

void write_outputs(const Log& log, ConstRows final_lut, CodeRows out_3D, uint8_t* lut_image) {
  lutcore::pack_lut_image(final_lut, lut_image);
  log("12bit CSVデータを出力\n");
  for (int n = 0; n < kNodes; ++n) {
    // Both callers' computations leave whole codes in final_lut, so adding 0.5 only guards the
    // truncating cast.
    for (int c = 0; c < 3; ++c) out_3D[n][c] = code_of(final_lut[n][c] + 0.5);
  }
}

// out_3D brings the differences in and takes the result out. The sum for the whole table is
// finished in final_lut before write_outputs overwrites out_3D.
void run_ref_cal(const Log& log, ConstCodeRows current_lut, CodeRows out_3D, uint8_t* lut_image,
                 Rows final_lut) {
  log("\n------>> mode = 8, 特別対応 計算モード処理実行\n");
  log("ref-計算用　diffデータ読み込み値\n");
  log_table(log, out_3D, kNodes, {5, 4908}, "%d, %d, %d, %d\n");
  log("\n");
  // A stored 32768 means no change; 32868 adds 100 codes and 32668 takes 100 off.
  constexpr double kDiffOffset = 32768.0;
  for (int n = 0; n < kNodes; ++n) {
    for (int c = 0; c < 3; ++c) {
      final_lut[n][c] =
          limit_code(static_cast<double>(current_lut[n][c]) + out_3D[n][c] - kDiffOffset);
    }
  }
  log("Ref-Cal L3D\n");
  log_table(log, final_lut, kNodes, {20, 4894}, "%d, %lf, %lf, %lf\n");
  write_outputs(log, final_lut, out_3D, lut_image);
  log("End of Ref-計算mode \n");
}

}  // namespace quadrell
