#pragma once
// Working tables that only the flow uses (static storage, kept between calls). The tables
// shared with the search are in tables.h.
#include <cstdint>

#include "quadrell/quadrell.h"
#include "tables.h"

namespace quadrell {

// Colour temperature change: scaled input codes and the Base3D re-sampled at them.
extern uint16_t WpScaledCodes[kNodes][3];
extern double WpResampledXYZ[kNodes][3];

// Retry run: copy of the re-measured 125 colours.
extern double MeasLineXYZ_ReMeas[kNodes5][3];

// Retry run: the targets as the search compares them (InputMFP before the retry model
// replaces it), for the reference search of the targets on the native model.
extern double TargetMFP[kNodes][3];

// Post-processing copy of lut3d17x17x17 during the grey-axis step.
extern double PostProcLut[kNodes][3];

// Combined, truncated and clamped codes of the pass (whole numbers 0..4095).
extern double FinalLut[kNodes][3];

// The parameter record of the last run that read a parameter file, all zero before the
// first; a mode 8 run with a non-zero sub-mode reuses it.
extern struct_param LastParams;

}  // namespace quadrell
