#pragma once
// Colour differences of a measured evaluation set against its targets, and their spread.
//
// CIELAB is taken relative to the target white (evaluation colour 69) with the formula the
// calibration library judges by, so ΔE*ab here is the judge result's number. The statistics
// leave out black (colour 61), which the judgement never counts: the panel's black level is
// not something a LUT can remove.
#include "run/work_files.h"

namespace calibrate {

struct ColourDifferences {
  EvalValues ab{};       // CIE 1976 ΔE*ab
  EvalValues de2000{};   // CIEDE2000
};

ColourDifferences colour_differences(const EvalSet& measured, const EvalSet& targets);

struct Spread {
  double mean = 0.0;
  double p95 = 0.0;  // 95th percentile, linear between the two nearest ranks
  double max = 0.0;
};

// Over every colour except black.
Spread spread_without_black(const EvalValues& values);

// Colours other than black whose difference is within (not above) their tolerance, and how
// many colours that counts over.
struct WithinCount {
  int within = 0;
  int counted = 0;
};
WithinCount count_within(const EvalValues& delta_e, const EvalValues& tolerances);

// The exponent of the targets' tone curve, fitted to their grey ramp (evaluation colours 62 to
// 68 against white; log-log least squares through the origin).
double target_gamma(const EvalSet& targets);

}  // namespace calibrate
