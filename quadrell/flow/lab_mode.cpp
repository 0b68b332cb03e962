#include "lab_mode.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "result_codes.h"
#include "table_log.h"
#include "tables.h"

namespace quadrell {
namespace {

constexpr double kCubeRootFrom = 0.00885645168;   // (6/29)^3
constexpr double kLinearSlope = 903.2962962963;   // (29/3)^3
constexpr double kOneThird = 0.3333333333333333;

double lab_f(double t) {
  if (t >= kCubeRootFrom) return std::pow(t, kOneThird);
  return (kLinearSlope * t + 16.0) / 116.0;
}

void convert_table(double (*table)[3]) {
  for (int n = 0; n < kNodes; ++n) Conv_XYZtoLAB(table[n], table[n]);
}

const char* const kRowFormat = "%d : %.4lf, %.4lf, %.4lf\n";

}  // namespace

void Conv_XYZtoLAB(const double xyz[3], double lab[3]) {
  const double fx = lab_f(xyz[0] / Xn);
  const double fy = lab_f(xyz[1] / Yn);
  const double fz = lab_f(xyz[2] / Zn);
  lab[0] = 116.0 * fy - 66.0;
  lab[1] = 500.0 * (fx - fy);
  lab[2] = 200.0 * (fy - fz);
}

int fill_InputMFP(const double (*target)[3]) {
  double brightest = 0.0;
  for (int n = 0; n < kNodes; ++n) {
    for (int c = 0; c < 3; ++c) InputMFP[n][c] = target[n][c];
    if (target[n][1] > brightest) {
      brightest = target[n][1];
      Xn = target[n][0];
      Yn = target[n][1];
      Zn = target[n][2];
    }
  }
  std::printf("\n=== Final Target3D : XYZ InputMFP\n");
  log_table(InputMFP, kNodes, kLog4913, kRowFormat);
  std::printf("// --- InputMFPにTargetデータXYZ %d設定完了 --- //\n\n", kNodes);
  if (LAB == 0) return kOk;
  if (!(Xn > 0.0 && Yn > 0.0 && Zn > 0.0)) {
    std::printf("Lab white reference (%lf, %lf, %lf) is not positive\n", Xn, Yn, Zn);
    return kNonPositiveWhite;
  }
  std::printf("\nLAB mode設定 ON\n");
  convert_table(InputMFP);
  std::printf("// --- InputMFPにTargetデータLAB %d設定完了 --- //\n\n", kNodes);
  std::printf("=== Target3D : LAB InputMFP\n");
  log_table(InputMFP, kNodes, kLog4913, kRowFormat);
  return kOk;
}

void fill_InputTAB(const double (*base3d)[3]) {
  std::memcpy(InputTAB, base3d, sizeof InputTAB);
  std::printf("\n=== Base3D : XYZ InputTAB\n");
  log_table(InputTAB, kNodes, kLog4913, kRowFormat);
  std::printf("// --- InputTABにBase3DデータXYZ %d設定完了 --- \n\n", kNodes);
  if (LAB == 0) return;
  std::printf("\nLAB mode設定 ON\n");
  convert_table(InputTAB);
  std::printf("// --- InputTABにBase3DデータLAB 729設定完了 --- \n");
  std::printf("=== Base3D : LAB InputTAB\n");
  for (int n = 0; n < kNodes; ++n) {
    if (n < kLog4913.head || n >= kLog4913.tail_from) {
      std::printf("%d : %.4lf(%.4lf), %.4lf, %.4lf\n", n, InputTAB[n][0] + 50.0, InputTAB[n][0],
                  InputTAB[n][1], InputTAB[n][2]);
    }
  }
}

void ConvLAB_NewBase3D() {
  std::printf("\nLAB=1 -> LAB mode設定ON in ConvLAB_NewBase3D \n");
  for (int n = 0; n < kNodes; ++n) Conv_XYZtoLAB(NewBase3D[n], NewBase3DLAB[n]);
  std::printf("\nNewBase3D_LAB_%d : LAB NewBase3DLAB\n\n", kNodes);
  log_table(NewBase3DLAB, kNodes, {10, 4903}, kRowFormat);
}

}  // namespace quadrell
