#pragma once
/* Vornade: the calibration API. Every entry point takes one CM_Params record and returns 0
 * on success or a negative code that names the failing step (see the README for the code
 * families); no exception leaves it (out of memory gives -(100*operation + 29)). Each call
 * works with the data folder of its record; the only table the calls share is the Base3D
 * table the process read last, from which a call that reads a Base3D file starts. Calls on
 * different records may run at the same time. Plain C names; a C header that C++ includes
 * too. */
#include "vornade/cm_params.h"

#ifdef __cplusplus
#define VORNADE_API extern "C" __attribute__((visibility("default")))
#else
#define VORNADE_API __attribute__((visibility("default")))
#endif

VORNADE_API int CM_GenTarget(CM_Params* params);       /* operation 1: target tables */
VORNADE_API int CM_GenL3D(CM_Params* params);          /* operation 2: LUT generation pass */
VORNADE_API int CM_Evaluate(CM_Params* params);        /* operation 3: evaluation */
VORNADE_API int CM_cube_CheckFile(CM_Params* params);  /* operation 4: cube file check */
VORNADE_API int CM_cube_GenL1DL3D(CM_Params* params);  /* operation 5: cube conversion */
