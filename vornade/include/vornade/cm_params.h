#pragma once
/* CM_Params: the one record that every calibration entry point takes. The caller owns every
 * array it points to; the library reads and fills them during a call and keeps no pointer
 * to them afterwards. Member order and natural alignment are part of the interface.
 *
 * A C header (C99 and later) that C++ includes too: one type, one layout in both. */
#include <stddef.h>
#include <stdint.h>

typedef struct CM_Params {
  uint16_t prim_x[4];          /* chromaticity x of target red, green, blue, white, times 4096 */
  uint16_t prim_y[4];          /* chromaticity y of the same four, times 4096 */
  uint16_t target_luminance;   /* target white luminance, cd/m2 */
  uint16_t clip_luminance;     /* clip luminance of the PQ curve, cd/m2 */
  uint16_t gamma_x100;         /* tone-curve gamma times 100 (SDR) */
  uint16_t hlg_gamma_x100;     /* gamma parameter of the HLG curve times 100 */
  uint8_t hdr_curve;           /* 0 none (gamma), 1 PQ, 2 HLG; also the option-LUT family */
  int8_t knee_smooth;          /* 1: knee smoothing of the cube conversion's HDR curve */
  uint8_t reserved_bytes[3];   /* not used */
  uint8_t space_code;          /* colour-space code */
  uint8_t cube_flags;          /* cube check: bit 0/1 = 1D file holds 1D/3D, bit 2/3 = 3D file holds 1D/3D */
  int8_t pass_flag;            /* LUT generation: -1 initial, 0 re-measurement; evaluation: 1 pass, 0 fail */
  char* cube_path_1d;          /* cube file that supplies the 1D table */
  char* cube_path_3d;          /* cube file that supplies the 3D table */
  char* data_folder;           /* data folder, ending in a path separator */
  char* diag_folder;           /* not used, may be null */
  uint16_t* cur_lut[4];        /* four current 17-grid LUTs (4913 x 3 each) */
  uint16_t* out_lut[4];        /* four generated 17-grid LUTs */
  uint16_t* lut1d;             /* 1D LUT (1024 x 3), output of cube conversion */
  uint16_t* opt_lut[16];       /* sixteen option 17-grid LUTs */
  uint16_t* opt_spare[16];     /* never read or written; entry 0 must be non-null where required */
  uint8_t* lut_image[4];       /* four LUT images (29479 bytes) belonging to out_lut */
  uint8_t* opt_image[16];      /* sixteen option LUT images */
  uint8_t* judge_ok;           /* 69 bytes: 1 within tolerance, 0 not */
  double* target3d;            /* 17-grid colour table of targets (4913 x 3, XYZ cd/m2) */
  double* meas_initial;        /* 125 x 3 test colours measured in the initial pass */
  double* meas_current;        /* 125 x 3 re-measurement, or the 69 x 3 measured evaluation colours */
  double* eval_target;         /* 69 x 3 evaluation targets */
  double* delta_e;             /* 69 colour differences */
  void* reserved_ptr;          /* not used */
} CM_Params;

/* The layout is fixed (LP64): every member at its natural alignment, no packing. The same
 * assertions hold in C and C++; C99, which has no static assertion, gets an array type whose
 * size is negative when one fails. */
#if defined(__cplusplus)
#define CM_PARAMS_LAYOUT(condition) static_assert(condition, "CM_Params layout")
#define CM_PARAMS_ALIGNOF(type) alignof(type)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define CM_PARAMS_LAYOUT(condition) _Static_assert(condition, "CM_Params layout")
#define CM_PARAMS_ALIGNOF(type) _Alignof(type)
#else
#define CM_PARAMS_LAYOUT_NAME_(line) cm_params_layout_##line
#define CM_PARAMS_LAYOUT_NAME(line) CM_PARAMS_LAYOUT_NAME_(line)
#define CM_PARAMS_LAYOUT(condition) \
  typedef char CM_PARAMS_LAYOUT_NAME(__LINE__)[(condition) ? 1 : -1]
#define CM_PARAMS_ALIGNOF(type) __alignof__(type)
#endif

CM_PARAMS_LAYOUT(offsetof(CM_Params, prim_x) == 0);
CM_PARAMS_LAYOUT(offsetof(CM_Params, prim_y) == 8);
CM_PARAMS_LAYOUT(offsetof(CM_Params, target_luminance) == 16);
CM_PARAMS_LAYOUT(offsetof(CM_Params, clip_luminance) == 18);
CM_PARAMS_LAYOUT(offsetof(CM_Params, gamma_x100) == 20);
CM_PARAMS_LAYOUT(offsetof(CM_Params, hlg_gamma_x100) == 22);
CM_PARAMS_LAYOUT(offsetof(CM_Params, hdr_curve) == 24);
CM_PARAMS_LAYOUT(offsetof(CM_Params, knee_smooth) == 25);
CM_PARAMS_LAYOUT(offsetof(CM_Params, reserved_bytes) == 26);
CM_PARAMS_LAYOUT(offsetof(CM_Params, space_code) == 29);
CM_PARAMS_LAYOUT(offsetof(CM_Params, cube_flags) == 30);
CM_PARAMS_LAYOUT(offsetof(CM_Params, pass_flag) == 31);
CM_PARAMS_LAYOUT(offsetof(CM_Params, cube_path_1d) == 32);
CM_PARAMS_LAYOUT(offsetof(CM_Params, cube_path_3d) == 40);
CM_PARAMS_LAYOUT(offsetof(CM_Params, data_folder) == 48);
CM_PARAMS_LAYOUT(offsetof(CM_Params, diag_folder) == 56);
CM_PARAMS_LAYOUT(offsetof(CM_Params, cur_lut) == 64);
CM_PARAMS_LAYOUT(offsetof(CM_Params, out_lut) == 96);
CM_PARAMS_LAYOUT(offsetof(CM_Params, lut1d) == 128);
CM_PARAMS_LAYOUT(offsetof(CM_Params, opt_lut) == 136);
CM_PARAMS_LAYOUT(offsetof(CM_Params, opt_spare) == 264);
CM_PARAMS_LAYOUT(offsetof(CM_Params, lut_image) == 392);
CM_PARAMS_LAYOUT(offsetof(CM_Params, opt_image) == 424);
CM_PARAMS_LAYOUT(offsetof(CM_Params, judge_ok) == 552);
CM_PARAMS_LAYOUT(offsetof(CM_Params, target3d) == 560);
CM_PARAMS_LAYOUT(offsetof(CM_Params, meas_initial) == 568);
CM_PARAMS_LAYOUT(offsetof(CM_Params, meas_current) == 576);
CM_PARAMS_LAYOUT(offsetof(CM_Params, eval_target) == 584);
CM_PARAMS_LAYOUT(offsetof(CM_Params, delta_e) == 592);
CM_PARAMS_LAYOUT(offsetof(CM_Params, reserved_ptr) == 600);
CM_PARAMS_LAYOUT(sizeof(CM_Params) == 608);
CM_PARAMS_LAYOUT(CM_PARAMS_ALIGNOF(CM_Params) == 8);

#undef CM_PARAMS_LAYOUT
#undef CM_PARAMS_ALIGNOF
#undef CM_PARAMS_LAYOUT_NAME
#undef CM_PARAMS_LAYOUT_NAME_
