#pragma once
// The device model of the search: 125 measured colours expanded 5^3 -> 9^3 -> 17^3 by
// midpoint interpolation, each stage corrected by the delta map of the reference model
// (the same interpolation applied to the reference, minus the reference itself), so that
// at a fine node: model = interpolated measurements - (interpolated reference - reference).
#include <cstdint>

#include "log.h"
#include "tables.h"

namespace quadrell {

// The two expansion chains: Ver2 over the scaled Base3D and the first measurement (its model
// keeps negative components), CalibRe over the prediction of the current LUT and the
// re-measurement (negative components set to 0). They differ in their log texts too.
enum class Chain { kVer2, kCalibRe };

// Working tables of one chain, named as the log prints them.
struct ChainScratch {
  double tmp729HokanBase3DXYZ729[kNodes9][3];  // the reference interpolated on the 9^3 grid
  double deltamap_XYZ729_Ver2[kNodes9][3];
  double MeasLineXYZ729_Ver2[kNodes9][3];      // the measurements on the 9^3 grid
  double HokanBase3DXYZ4913[kNodes][3];        // the reference interpolated on the 17^3 grid
  double deltamap_XYZ4913_Ver2[kNodes][3];
};

struct ChainInputs {
  ConstRows reference;     // 17^3 reference model
  ConstRows measurements;  // the 125 colours to expand, in 5^3 order
  ConstRows target;        // Target3D; its white only enters a logged ratio
};

// The log of the measurement set-up (the 125 colours as MeasLineXYZ_Ver2).
void log_measurement_setup(const Log& log, ConstRows meas125);

// The four steps of a chain; the model of all 4913 nodes ends in `model`.
void expand_model(const Log& log, Chain chain, const ChainInputs& in, ChainScratch& scratch,
                  Rows model);

// Retry run: NewNewBase3D := the native model at the codes of the current LUT (RealRGBXYZ),
// scaled to the re-measured white. Returns 0, or kNonPositiveWhite when the predicted white
// is not positive.
int predict_retry_reference(const Log& log, ConstRows native_model, ConstCodeRows current_lut,
                            ConstRows meas125_re, Rows new_new_base3d);

// True when the retry targets come from the re-measurement model (CalibReResult), false
// when they come from the prediction NewNewBase3D.
bool retry_uses_calibre_model(int mode, int sub_mode);

// The retry model the run mode chooses, logged.
ConstRows choose_retry_model(const Log& log, int mode, int sub_mode, ConstRows calibre_result,
                             ConstRows new_new_base3d);

// NewBase3D := the model with negative components set to 0.
void build_NewBase3D(const Log& log, ConstRows model, Rows new_base3d);

}  // namespace quadrell
