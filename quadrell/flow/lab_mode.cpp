/*
 * Copies the targets into the search table and, in Lab mode, turns XYZ rows into the stored Lab
 * form. The white that every conversion is relative to comes out of fill_InputMFP, so that call
 * must precede the other two when they work in Lab. With Lab off the white is still picked, but it
 * is neither checked nor used here.
 */
#include "lab_mode.h"

#include "lutcore/cielab.h"
#include "result_codes.h"
#include "table_log.h"

namespace quadrell {
namespace {

// Works in place: Conv_XYZtoLAB holds the whole result in a local before it writes the row, so
// input and output may be the same.
void convert_table(const LabWhite& white, Rows table) {
  for (int n = 0; n < kNodes; ++n) Conv_XYZtoLAB(white, table[n], table[n]);
}

const char* const kRowFormat = "%d : %.4lf, %.4lf, %.4lf\n";

}  // namespace

void Conv_XYZtoLAB(const LabWhite& white, const double xyz[3], double lab[3]) {
  // CIE L* is 116 f - 16; taking off 66 instead leaves white at 50 rather than 100.
  constexpr double kStoredOffset = 66.0;  // L* - 50
  const double reference[3] = {white.X, white.Y, white.Z};
  const lutcore::Lab stored = lutcore::xyz_to_lab(xyz, reference, kStoredOffset);
  lab[0] = stored.L;
  lab[1] = stored.a;
  lab[2] = stored.b;
}

int fill_InputMFP(const Log& log, ConstRows target, bool lab, Rows input_mfp, LabWhite& white) {
  double brightest = 0.0;
  for (int n = 0; n < kNodes; ++n) {
    for (int c = 0; c < 3; ++c) input_mfp[n][c] = target[n][c];
    // The strict comparison keeps the first of equal maxima and passes over a Y that is zero,
    // negative or not a number.
    if (target[n][1] > brightest) {
      brightest = target[n][1];
      white = {target[n][0], target[n][1], target[n][2]};
    }
  }
  log("\n=== Final Target3D : XYZ InputMFP\n");
  log_table(log, input_mfp, kNodes, kLog4913, kRowFormat);
  log("// --- InputMFPにTargetデータXYZ %d設定完了 --- //\n\n", kNodes);
  if (!lab) return kOk;
  // The negated form also catches not-a-number. On this return input_mfp already holds the
  // unconverted XYZ targets.
  if (!(white.X > 0.0 && white.Y > 0.0 && white.Z > 0.0)) {
    log("Lab white reference (%lf, %lf, %lf) is not positive\n", white.X, white.Y, white.Z);
    return kNonPositiveWhite;
  }
  log("\nLAB mode設定 ON\n");
  // Conversion waits for the end of the copy loop because the white is final only then.
  convert_table(white, input_mfp);
  log("// --- InputMFPにTargetデータLAB %d設定完了 --- //\n\n", kNodes);
  log("=== Target3D : LAB InputMFP\n");
  log_table(log, input_mfp, kNodes, kLog4913, kRowFormat);
  return kOk;
}

void log_InputTAB_from_base3d(const Log& log, ConstRows base3d, bool lab, const LabWhite& white) {
  if (!log.on()) return;
  log("\n=== Base3D : XYZ InputTAB\n");
  log_table(log, base3d, kNodes, kLog4913, kRowFormat);
  log("// --- InputTABにBase3DデータXYZ %d設定完了 --- \n\n", kNodes);
  if (!lab) return;
  log("\nLAB mode設定 ON\n");
  log("// --- InputTABにBase3DデータLAB 729設定完了 --- \n");
  log("=== Base3D : LAB InputTAB\n");
  for (int n = 0; n < kNodes; ++n) {
    if (kLog4913.logs(n)) {
      double v[3];
      Conv_XYZtoLAB(white, base3d[n], v);
      log("%d : %.4lf(%.4lf), %.4lf, %.4lf\n", n, v[0] + 50.0, v[0], v[1], v[2]);
    }
  }
}

void ConvLAB_NewBase3D(const Log& log, ConstRows new_base3d, const LabWhite& white,
                       Rows new_base3d_lab) {
  log("\nLAB=1 -> LAB mode設定ON in ConvLAB_NewBase3D \n");
  for (int n = 0; n < kNodes; ++n) Conv_XYZtoLAB(white, new_base3d[n], new_base3d_lab[n]);
  log("\nNewBase3D_LAB_%d : LAB NewBase3DLAB\n\n", kNodes);
  log_table(log, new_base3d_lab, kNodes, {10, 4903}, kRowFormat);
}

}  // namespace quadrell
