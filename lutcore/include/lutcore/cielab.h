#pragma once
// CIE 1976 L*a*b* relative to a reference white, and the colour difference dE*ab, as the
// calculation chain computes them (the generator's Lab mode and the evaluation alike), and the
// simulator, the reference data and the calibration run with it.
#include "lutcore/colour.h"

namespace lutcore {

// f(t) of CIELAB: t^(1/3), computed as the power 0.3333333333333333, from t = 0.00885645168
// ((6/29)^3) up; below it the linear segment (903.2962962963 t + 16) / 116, which also keeps
// zero and negative ratios finite.
double lab_f(double t);

// The Lab of `xyz` relative to `white`, with L = 116 f(Y/Yn) - l_offset: 16 gives L*, the
// generator's stored form L* - 50 takes 66.
Lab xyz_to_lab(const double xyz[3], const double white[3], double l_offset = 16.0);

// CIELAB (L = L*) of `xyz` relative to `white`.
Lab lab_from_xyz(const Xyz& xyz, const Xyz& white);

double delta_e_ab(const Lab& p, const Lab& q);
// dE*ab between two colours relative to `white`.
double delta_e_ab(const Xyz& p, const Xyz& q, const Xyz& white);

}  // namespace lutcore
