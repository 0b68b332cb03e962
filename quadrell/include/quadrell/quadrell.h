#pragma once
// Quadrell: the 3D-LUT generator. One call turns 125 measured test colours, a reference
// model of the display (Base3D file) and 4913 target colours into one 17x17x17 LUT of
// 12-bit codes and its byte image; a retry call corrects the previous LUT from a
// re-measurement through it. Both exports keep C++ linkage: their linker names carry their
// parameter lists. Every call works on tables of its own and logs to standard output; calls
// may overlap. Calls hand on only the parameters of the last parameter file read, which a
// mode 8 call with a non-zero sub-mode runs on (all zero before the first).
#include <cstdint>

#define QUADRELL_API __attribute__((visibility("default")))

// First argument of read_para_file; the generator passes {0.0, 1}. The reader ignores it.
struct struct_ID_grp {
  double id_value;
  int32_t id_group;
};

// Tuning parameters read from a parameter file.
struct struct_param {
  int32_t CMPmode;         // search variant: 0 or 2
  int32_t thDEF;           // search threshold times 100, >= 0
  int32_t coefA;           // > 0, not used for the LUT
  int32_t coefB;           // >= 0, not used for the LUT
  int32_t NRM;             // 0 or 1: weight the error by the target's own components
  int32_t LAB;             // 0 or 1: compare colours in CIELAB
  double th_cutoff;        // 0..1: attenuation of corrections next to the grey axis
  double deltaCoefRetry1;  // 0..1: fraction of the error a retry run corrects
  double deltaCoefRetry2;  // 0..1, not used
  double deltaCoefRetry3;  // 0..1, not used
};

// Generates one LUT. loop_code -1 (0xFF) runs an initial run, 0 a retry run. Returns 0 or
// a negative code. Mode 8 with sub_mode 0 only adds the difference table held in out_3D
// (offset 32768) to in_Current_3D.
QUADRELL_API int Quadrell(int mode, int sub_mode, char loop_code,
                          const double Meas125[125][3], const double Meas125_re[125][3],
                          const char* base3d_path, const double Target3D[4913][3],
                          const uint16_t in_Current_3D[4913][3], const char* param_path,
                          uint16_t out_3D[4913][3], uint8_t lut_image[29479],
                          const double KWP[3], uint16_t SetCd);

// Reads a parameter file into `param`; fields whose key is absent or whose value is
// rejected keep the value they had. A file that cannot be opened changes nothing.
QUADRELL_API void read_para_file(struct_ID_grp id, const char* path, struct_param* param);
