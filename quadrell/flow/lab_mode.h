#pragma once
// The search tables InputMFP (targets) and InputTAB (first search space), the white
// reference, and the Lab form used when the parameter LAB is 1: (L* - 50, a*, b*).
#include "log.h"
#include "tables.h"

namespace quadrell {

// XYZ of the white the Lab form is relative to: the brightest target of the call.
struct LabWhite {
  double X = 0.0, Y = 0.0, Z = 0.0;
};

// XYZ to the stored Lab triple relative to `white`.
void Conv_XYZtoLAB(const LabWhite& white, const double xyz[3], double lab[3]);

// InputMFP := the targets; `white` := the first target with the largest positive Y (left as
// it is when no Y is positive). In Lab mode InputMFP is converted. Returns 0, or
// kNonPositiveWhite in Lab mode when a component of the white is not positive.
int fill_InputMFP(const Log& log, ConstRows target, bool lab, Rows input_mfp, LabWhite& white);

// The log of InputTAB filled from the scaled Base3D (and converted in Lab mode). The device
// model fills InputTAB before the search, so this content is only logged, never stored.
void log_InputTAB_from_base3d(const Log& log, ConstRows base3d, bool lab, const LabWhite& white);

// NewBase3DLAB := NewBase3D in the Lab form.
void ConvLAB_NewBase3D(const Log& log, ConstRows new_base3d, const LabWhite& white,
                       Rows new_base3d_lab);

}  // namespace quadrell
