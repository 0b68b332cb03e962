#pragma once
// The calibration API's operations and result codes. Each operation returns its entry-check
// codes as -(100*op + k) and its own families below; codes of the generator and of the cube
// library pass through, unchanged or offset as noted.

namespace vornade {

enum Operation { kGenTarget = 1, kGenL3D = 2, kEvaluate = 3, kCubeCheck = 4, kCubeConvert = 5 };

inline constexpr int kOk = 0;

// k of the entry check's -(100*op + k): what the record lacks or holds out of range.
namespace check {
inline constexpr int kPrimaryX = 1;            // a prim_x value above 4095 (codes 20 and up)
inline constexpr int kPrimaryY = 2;            // a prim_y value above 4095
inline constexpr int kLuminance = 3;           // target_luminance above 2000
inline constexpr int kClipLuminance = 4;       // PQ: clip_luminance above 2000
inline constexpr int kGamma = 5;               // no HDR curve: gamma_x100 outside 100..300
inline constexpr int kHlgGamma = 6;            // HLG, operations 2 and 5: hlg_gamma_x100 above 300
inline constexpr int kHdrCurve = 11;           // hdr_curve above 2
inline constexpr int kSpaceCode = 16;          // not a colour-space code
inline constexpr int kPassFlag = 18;           // pass_flag not -1, 0 or 1
inline constexpr int kNullRecord = 19;         // no record at all (every entry point)
inline constexpr int kCubePath3D = 21;
inline constexpr int kDataFolder = 22;
inline constexpr int kLutImage = 23;
inline constexpr int kOptionImage = 24;
inline constexpr int kLibraryFailure = 29;     // the library itself failed (out of memory)
inline constexpr int kCurrentLut = 30;
inline constexpr int kReMeasurement = 31;      // operation 2: a retry pass without meas_current
inline constexpr int kJudgeBytes = 31;         // operation 3: judge_ok
inline constexpr int kTargetTable = 32;
inline constexpr int kDeltaE = 33;
inline constexpr int kOutputLut = 34;
inline constexpr int kLut1D = 35;
inline constexpr int kOptionLut = 36;
inline constexpr int kOptionSpare = 37;
inline constexpr int kFirstMeasurement = 38;   // operation 2: meas_initial
inline constexpr int kEvalMeasurement = 38;    // operation 3: meas_current
inline constexpr int kEvalTargets = 39;
}  // namespace check

constexpr int entry_code(Operation op, int k) { return -(100 * op + k); }

// CM_GenTarget
inline constexpr int kPrimariesNotAround = -182;  // or collinear

// The files of standard space u (target generation, the standard set of LUT generation):
// the settings file gives kStdSettings - u, the target table kStdTargetFile - u, the
// evaluation file kStdEvalFile - u.
inline constexpr int kStdSettings = -140;
inline constexpr int kStdTargetFile = -160;
inline constexpr int kStdEvalFile = -170;

// CM_GenL3D
inline constexpr int kL3DSettings = -291;
inline constexpr int kL3DDiffTable = -292;       // reference conversion without a whole table
inline constexpr int kL3DSrgbTargets = -293;
inline constexpr int kL3DSrgbEval = -294;
inline constexpr int kL3DNoTargetWhite = -295;   // the caller's targets have no white

// CM_Evaluate
inline constexpr int kEvalSettings = -341;
inline constexpr int kEvalFile = -342;
inline constexpr int kEvalWhite = -351;

// CM_cube_CheckFile; an analysis code r is returned as r + kCheckAnalysisOffset.
inline constexpr int kCheckNo1DPath = -420;
inline constexpr int kCheckNo3DPath = -421;
inline constexpr int kCheckNoPath = -450;
inline constexpr int kCheckAnalysisOffset = -450;

// CM_cube_GenL1DL3D; a converter code r is returned as r + kConvertOffset.
inline constexpr int kConvertNoTable = -540;
inline constexpr int kConvertOffset = -540;
inline constexpr int kConvertSettings = -581;
inline constexpr int kConvertBase3D = -582;
inline constexpr int kConvertShape = -589;      // converter tables of another shape
inline constexpr int kConvertPackOffset = -590;

}  // namespace vornade
