#pragma once
// The search tables InputMFP (targets) and InputTAB (first search space), the white
// reference, and the Lab form used when the parameter LAB is 1: (L* - 50, a*, b*).

namespace quadrell {

// XYZ to the stored Lab triple with the white reference (Xn, Yn, Zn).
void Conv_XYZtoLAB(const double xyz[3], double lab[3]);

// Copies the targets into InputMFP and takes the first node with the largest positive Y as
// the white reference (the previous white stays when no Y is positive); in Lab mode
// converts InputMFP. Returns 0, or kNonPositiveWhite in Lab mode when a component of the
// white reference is not positive.
int fill_InputMFP(const double (*target)[3]);

// Copies the scaled Base3D into InputTAB; in Lab mode converts it (log only: the device
// model replaces it before the search).
void fill_InputTAB(const double (*base3d)[3]);

// NewBase3D to NewBase3DLAB with the current white reference.
void ConvLAB_NewBase3D();

}  // namespace quadrell
