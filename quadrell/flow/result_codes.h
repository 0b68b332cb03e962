#pragma once
// Result codes of the generator entry. 0 is success; every failure is negative and names
// the step that failed.

namespace quadrell {

inline constexpr int kOk = 0;
inline constexpr int kParamFileOpenError = -242;   // parameter file missing, unreadable or no file
inline constexpr int kBase3DAllocError = -243;     // Base3D table could not be allocated
inline constexpr int kBase3DOpenError = -244;      // Base3D file missing or unreadable
inline constexpr int kLoopCodeError = -249;        // loop_code neither 0xFF nor 0
inline constexpr int kArgumentMissing = -251;      // a table the run needs is null
inline constexpr int kBase3DFormatError = -252;    // Base3D file has the wrong number of lines
                                                   // or a value that is not finite
inline constexpr int kNonPositiveWhite = -253;     // a luminance used as divisor is not > 0,
                                                   // or scaling leaves the finite range
inline constexpr int kWhiteGainError = -254;       // a KWP gain outside 0..1
inline constexpr int kInputValueError = -255;      // a measured or target value is not finite
inline constexpr int kCmpModeError = -256;         // CMPmode neither 0 nor 2 at result reading

}  // namespace quadrell
