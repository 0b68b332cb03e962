/* A front end written in C, built against the installed headers with pkg-config:
 *
 *   front_end <data folder>/ <output folder>/ <COM port>
 *
 * computes with the calibration API the targets of sRGB primaries, D65 white, 120 cd/m2 and
 * gamma 2.2 (a custom target, colour-space code 20) and writes them as the driver writes
 * "Target3D.txt" and "TargetEva.txt"; prints the sensor adapter's connection test; and reads
 * the composite status of the display on the COM port through the display-control library
 * (which loads the model-family library beside itself). Exit status 0, or 1 with the failing
 * step on standard error. */
#include <stdio.h>
#include <string.h>

#include "pavicom/pavicom.h"
#include "siltova/siltova.h"
#include "vornade/vornade.h"

enum { kNodes = 4913, kEvalColours = 69 };

static uint16_t chromaticity_12bit(double value) { return (uint16_t)(value * 4096.0 + 0.5); }

/* Writes `rows` rows of three values as "%f,%f,%f" lines; 0 on success. */
static int write_table(const char* folder, const char* name, double (*rows)[3], int count) {
  char path[4096];
  if (snprintf(path, sizeof path, "%s%s", folder, name) >= (int)sizeof path) return -1;
  FILE* file = fopen(path, "w");
  if (file == NULL) return -1;
  for (int i = 0; i < count; ++i) fprintf(file, "%f,%f,%f\n", rows[i][0], rows[i][1], rows[i][2]);
  return fclose(file) == 0 ? 0 : -1;
}

int main(int argc, char** argv) {
  static double targets[kNodes][3];
  static double eval_targets[kEvalColours][3];
  const double x[4] = {0.64, 0.30, 0.15, 0.3127};
  const double y[4] = {0.33, 0.60, 0.06, 0.3290};
  CM_Params p;

  if (argc != 4) {
    fprintf(stderr, "usage: front_end <data folder>/ <output folder>/ <COM port>\n");
    return 1;
  }
  memset(&p, 0, sizeof p);
  for (int i = 0; i < 4; ++i) {
    p.prim_x[i] = chromaticity_12bit(x[i]);
    p.prim_y[i] = chromaticity_12bit(y[i]);
  }
  p.target_luminance = 120;
  p.clip_luminance = 1000;
  p.gamma_x100 = 220;
  p.hlg_gamma_x100 = 120;
  p.space_code = 20;
  p.data_folder = argv[1];
  p.target3d = &targets[0][0];
  p.eval_target = &eval_targets[0][0];

  const int code = CM_GenTarget(&p);
  if (code != 0) {
    fprintf(stderr, "CM_GenTarget: %d\n", code);
    return 1;
  }
  if (write_table(argv[2], "Target3D.txt", targets, kNodes) != 0 ||
      write_table(argv[2], "TargetEva.txt", eval_targets, kEvalColours) != 0) {
    fprintf(stderr, "cannot write the targets into %s\n", argv[2]);
    return 1;
  }
  printf("%s %d\n", HelloWorld(), addNum(40, 2));

  PVSIF_HANDLE display = PVSIF_Open(argv[3], PVSIF_OPTION_SKIP_DRAIN);
  if (display == NULL) {
    fprintf(stderr, "PVSIF_Open %s failed\n", argv[3]);
    return 1;
  }
  static char status[PVSIF_RESULT_SIZE];
  const int status_code = PVSIF_GetCommand(display, "status", status);
  if (PVSIF_Close(display) != 1 || status_code != PVSIF_OK) {
    fprintf(stderr, "status of %s: %d\n", argv[3], status_code);
    return 1;
  }
  printf("%s\n", status);
  return 0;
}
