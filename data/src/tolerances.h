#pragma once
// Evaluation tolerances (CIE 1976 colour difference) per evaluation position.
namespace datagen {

inline constexpr double kGreyTolerance = 3.0;    // positions 61..69, the grey ramp
inline constexpr double kColourTolerance = 4.0;  // every other position

// Tolerance of a 0-based evaluation position when any colour the panel can show is allowed.
double base_tolerance(int position);

// Base tolerance plus the difference that remains between the target and the nearest colour
// the nominal panel can show (`unreachable_delta_e`), rounded up to 0.1; remainders below 0.05
// are numerical and ignored.
double evaluation_tolerance(int position, double unreachable_delta_e);

}  // namespace datagen
