/*
 * Brings the 4913-node model to a wanted white luminance by multiplying the table in place.
 * match_luminance comes first and may re-sample the table at codes lowered by the gains; the two
 * later functions scale its result to a measured white. Each ratio divides by the Y of the last
 * node as the previous step left it, so the order counts.
 */
#include "base3d_scaling.h"

#include <cstring>

#include "grid_interp.h"
#include "lutcore/grid17.h"
#include "ratio.h"
#include "result_codes.h"
#include "table_log.h"

namespace quadrell {
namespace {

constexpr int kWhite = kNodes - 1;
constexpr int kY = 1;

void log_matched(const Log& log, ConstRows table) {
  log_table(log, table, kNodes, {10, 4904}, "%d, %lf, %lf, %lf\n");
}

bool gains_in_range(const double KWP[3]) {
  for (int c = 0; c < 3; ++c) {
    // Negating the whole condition also refuses a NaN gain, for which both comparisons are false.
    if (!(KWP[c] >= 0.0 && KWP[c] <= 1.0)) return false;
  }
  return true;
}

// Base3D re-sampled at the identity codes scaled by the gains.
void resample_at_white_gains(ConstRows base3d, const double KWP[3], Rows resampled) {
  for (int n = 0; n < kNodes; ++n) {
    const lutcore::Levels l = lutcore::node_levels(n);
    const int levels[3] = {l.r, l.g, l.b};
    uint16_t scaled[3];
    for (int c = 0; c < 3; ++c) {
      // Adding 0.5 before the cast rounds to nearest: a code of 100 with gain 0.337 gives 33.7 and
      // becomes 34. Gains of at most 1 keep the result from exceeding the node's own code.
      scaled[c] = static_cast<uint16_t>(lutcore::level_code(levels[c]) * KWP[c] + 0.5);
    }
    Hokan_Trilinear17(base3d, scaled, resampled[n]);
  }
}

}  // namespace

bool white_gains_apply(int mode, const double KWP[3]) {
  // One differing gain is enough: (1, 1, 0.9) starts the change, (0.9, 0.9, 0.9) does not. The
  // comparison has no tolerance.
  const bool equal = KWP[0] == KWP[1] && KWP[1] == KWP[2] && KWP[0] == KWP[2];
  return !equal && mode != 7;
}

int match_luminance(const Log& log, Rows base3d, int mode, const double KWP[3], uint16_t SetCd,
                    Rows resampled) {
  double factor = 0.0;
  if (!white_gains_apply(mode, KWP)) {
    if (!luminance_ratio(log, SetCd, base3d[kWhite][kY], "Base3D white", factor) ||
        !scale_table(log, base3d, kNodes, factor, "Base3D luminance matching")) {
      return kNonPositiveWhite;
    }
    log("\n色温度変更なし。SetCd値での輝度合わせ後のBase3D_XYZ\n");
    log_matched(log, base3d);
    return kOk;
  }
  if (!gains_in_range(KWP)) {
    log("KWP white gains (%lf, %lf, %lf) out of range 0..1\n", KWP[0], KWP[1], KWP[2]);
    return kWhiteGainError;
  }
  // A separate table is needed because interpolation reads neighbouring nodes of base3d, which
  // must keep their old values until the last node is done.
  resample_at_white_gains(base3d, KWP, resampled);
  log("\n色温度変更 : After_色温度変換後のBase3D_XYZ\n");
  log_matched(log, resampled);
  if (!luminance_ratio(log, SetCd, resampled[kWhite][kY], "re-sampled Base3D white", factor)) {
    return kNonPositiveWhite;
  }
  // base3d is replaced only after the gains and the re-sampled white proved usable, so those two
  // failures leave it as it was.
  std::memcpy(base3d, resampled, sizeof(double) * 3 * kNodes);
  if (!scale_table(log, base3d, kNodes, factor, "Base3D luminance matching")) {
    return kNonPositiveWhite;
  }
  log("\n色温度変更 : After_色温度変更＋輝度合わせ後のBase3D_XYZ\n");
  log_matched(log, base3d);
  return kOk;
}

int scale_to_measured_white(const Log& log, Rows base3d, double measured_white_y) {
  double ratio = 0.0;
  if (!luminance_ratio(log, measured_white_y, base3d[kWhite][kY], "matched Base3D white", ratio)) {
    return kNonPositiveWhite;
  }
  log("\n//--- Base3D Scaling Ratio = %lf\n", ratio);
  if (!scale_table(log, base3d, kNodes, ratio, "Base3D scaling")) return kNonPositiveWhite;
  log("After Base3D Scaling後データ)\n");
  log_table(log, base3d, kNodes, kLog4913, "%d : %.4lf, %.4lf, %.4lf\n");
  return kOk;
}

// The arithmetic is that of scale_to_measured_white: a table white of 400 and a measured 380 give
// 0.95. Only the log texts differ.
int rescale_for_native_model(const Log& log, Rows base3d, double measured_white_y) {
  double ratio = 0.0;
  if (!luminance_ratio(log, measured_white_y, base3d[kWhite][kY], "scaled Base3D white", ratio)) {
    return kNonPositiveWhite;
  }
  log("\n//--- Retry: Native算出用のBase3D Scaling Ratio = %.4lf\n", ratio);
  if (!scale_table(log, base3d, kNodes, ratio, "Base3D retry scaling")) return kNonPositiveWhite;
  log("Retry用で使用：Native算出用のAfter Base3D Scaling後データ)\n");
  log_table(log, base3d, kNodes, kLog4913, "%d : %.4lf, %.4lf, %.4lf\n");
  return kOk;
}

}  // namespace quadrell
