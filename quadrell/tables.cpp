/*
 * Defines the generator's settings and its colour and code tables as process-wide variables. They
 * have static storage, so each reads as zero until something writes it, and contents stay in place
 * from one use to the next.
 */
#include "tables.h"

namespace quadrell {

int CMPmode = 0;
double thDEF = 0.0;
int NRM = 0;
int LAB = 0;
double th_cutoff = 0.0;
double deltaCoefRetry1 = 0.0;
int retry_loop = 0;
int retry_flag = 0;
double Xn = 0.0, Yn = 0.0, Zn = 0.0;

double InputMFP[kNodes][3];
double InputTAB[kNodes][3];
double RefBase3D[kNodes][3];
double SearchWeights[3];
// Node (1, 2, 3) of a 17^3 table corresponds to (2, 4, 6) here, row (2*33 + 4)*33 + 6 = 2316.
double OutCLUT_first[kNodes33][3];
double OutCLUT_second[kNodes33][3];

double MeasLineXYZ_Ver2[kNodes5][3];
double tmp729HokanBase3DXYZ729[kNodes9][3];
double MeasLineXYZ729_Ver2[kNodes9][3];
double deltamap_XYZ729_Ver2[kNodes9][3];
double HokanBase3DXYZ4913[kNodes][3];
double MeasLineXYZ4913_Ver2[kNodes][3];
double deltamap_XYZ4913_Ver2[kNodes][3];
double NativeBase3D[kNodes][3];
double RealRGBXYZ[kNodes][3];
double NewNewBase3D[kNodes][3];
double CalibReResult[kNodes][3];
double NewBase3D[kNodes][3];
double NewBase3DLAB[kNodes][3];

double buf_LUT3D17Ini[kNodes][3];
uint16_t lut3d17x17x17[kNodes][3];
uint16_t lut_L0[kNodes][3];
uint16_t lut_L1[kNodes][3];

}  // namespace quadrell
