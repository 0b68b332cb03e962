#pragma once
// The generator's working tables and run parameters: process-wide, static storage, shared by
// the flow (device model, scaling, output) and the colour transform search. Each table bears
// the name under which the run's log prints it. 17^3 tables are indexed (r*17 + g)*17 + b,
// 33^3 tables (a*33 + b)*33 + c.
#include <cstdint>

namespace quadrell {

inline constexpr int kGrid = 17;
inline constexpr int kNodes = 4913;
inline constexpr int kGrid33 = 33;
inline constexpr int kNodes33 = 35937;
inline constexpr int kNodes9 = 729;
inline constexpr int kNodes5 = 125;

// --- Run parameters, copied from the parameter file by every run that reads one. ---
extern int CMPmode;             // 0: one pass over InputTAB; 2: second pass over InputMFP
extern double thDEF;            // threshold of the error measure (file value / 100)
extern int NRM;                 // non-zero: error weighted by the target's components
extern int LAB;                 // 0: tristimulus strategy; otherwise Lab strategy
extern double th_cutoff;        // near-grey attenuation floor
extern double deltaCoefRetry1;  // retry correction coefficient

extern int retry_loop;  // 0 initial run, 1 retry run
extern int retry_flag;  // equals retry_loop within a call

// White reference of the Lab conversion (XYZ of the brightest target node).
extern double Xn, Yn, Zn;

// --- Search tables (read by the search, filled by the flow). ---
extern double InputMFP[kNodes][3];   // wanted colour per input node
extern double InputTAB[kNodes][3];   // search space: the device model
extern double RefBase3D[kNodes][3];  // scaled reference model, always XYZ
extern double SearchWeights[3];      // weights of the error measure for the current point

// Search results on the 33^3 grid, 8-bit code units; even nodes carry the 17^3 results.
extern double OutCLUT_first[kNodes33][3];
extern double OutCLUT_second[kNodes33][3];

// --- Device model tables (flow). ---
extern double MeasLineXYZ_Ver2[kNodes5][3];
extern double tmp729HokanBase3DXYZ729[kNodes9][3];
extern double MeasLineXYZ729_Ver2[kNodes9][3];
extern double deltamap_XYZ729_Ver2[kNodes9][3];
extern double HokanBase3DXYZ4913[kNodes][3];
extern double MeasLineXYZ4913_Ver2[kNodes][3];
extern double deltamap_XYZ4913_Ver2[kNodes][3];
extern double NativeBase3D[kNodes][3];
extern double RealRGBXYZ[kNodes][3];
extern double NewNewBase3D[kNodes][3];
extern double CalibReResult[kNodes][3];
extern double NewBase3D[kNodes][3];
extern double NewBase3DLAB[kNodes][3];

// --- Output stage tables (flow). ---
extern double buf_LUT3D17Ini[kNodes][3];
extern uint16_t lut3d17x17x17[kNodes][3];
extern uint16_t lut_L0[kNodes][3];
extern uint16_t lut_L1[kNodes][3];

}  // namespace quadrell
