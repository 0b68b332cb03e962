#pragma once
// The device model of the search: 125 measured colours expanded 5^3 -> 9^3 -> 17^3 by
// midpoint interpolation, each stage corrected by the delta map of the reference model
// (the same interpolation applied to the reference, minus the reference itself), so that
// at a fine node: model = interpolated measurements - (interpolated reference - reference).
#include <cstdint>

namespace quadrell {

// Inputs of one expansion chain.
struct ChainInputs {
  const double (*reference)[3];     // 17^3 reference model (scaled Base3D or NewNewBase3D)
  const double (*measurements)[3];  // the 125 colours to expand, in 5^3 order
  const double (*target)[3];        // Target3D; its white only enters a logged ratio
};

// Copies the 125 measured colours into MeasLineXYZ_Ver2.
void setup_measurements(const double (*meas125)[3]);

// The four steps of the chain over the scaled Base3D and MeasLineXYZ_Ver2; the model ends
// in MeasLineXYZ4913_Ver2 (negative components kept).
void Gen729_HokanCLUTXYZBase3D_GenDeltaMap_Ver2(const ChainInputs& in);
void Gen729_HokanCLUTXYZMeasLine_with_DeltaMap_Ver2(const ChainInputs& in);
void Gen4913from729_HokanCLUTXYZBase3D_GenDeltaMap_Ver2(const ChainInputs& in);
void Gen4913from729_HokanCLUTXYZMeasLine_with_DeltaMap_Ver2(const ChainInputs& in);
void run_ver2_chain(const ChainInputs& in);

// The same four steps over NewNewBase3D and the re-measured colours (retry run); the model
// ends in CalibReResult with negative components set to 0.
void Gen729_HokanCLUTXYZBase3D_GenDeltaMap_Ver2CalibRe(const ChainInputs& in);
void Gen729_HokanCLUTXYZMeasLine_with_DeltaMap_Ver2CalibRe(const ChainInputs& in);
void Gen4913from729_HokanCLUTXYZBase3D_GenDeltaMap_Ver2CalibRe(const ChainInputs& in);
void Gen4913from729_HokanCLUTXYZMeasLine_with_DeltaMap_Ver2CalibRe(const ChainInputs& in);
void run_calibre_chain(const ChainInputs& in);

// Retry run, after a first Ver2 chain: NativeBase3D := MeasLineXYZ4913_Ver2; RealRGBXYZ :=
// NativeBase3D at the codes of the current LUT; NewNewBase3D := RealRGBXYZ scaled to the
// re-measured white; MeasLineXYZ_ReMeas := the re-measurement. Returns 0 or
// kNonPositiveWhite when the predicted white is not positive.
int predict_retry_reference(const uint16_t (*current_lut)[3], const double (*meas125_re)[3]);

// True when the retry targets come from the re-measurement model (CalibReResult), false
// when they come from the prediction NewNewBase3D.
bool retry_uses_calibre_model(int mode, int sub_mode);

// MeasLineXYZ4913_Ver2 := CalibReResult or NewNewBase3D by the run mode.
void choose_retry_model(int mode, int sub_mode);

// NewBase3D := MeasLineXYZ4913_Ver2 with negative components set to 0; in Lab mode also
// NewBase3DLAB. Returns the form the search uses (NewBase3DLAB in Lab mode).
const double (*build_NewBase3D())[3];

}  // namespace quadrell
