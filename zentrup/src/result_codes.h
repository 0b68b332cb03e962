#pragma once
// The driver's own result codes. Library codes are passed through unchanged.

namespace zentrup::code {

inline constexpr int kOk = 0;
inline constexpr int kNoMode = -9999;
inline constexpr int kUnknownMode = -9998;
inline constexpr int kInternalFailure = -9997;  // the driver itself failed (out of memory)

// Mode 1
inline constexpr int kTargetInfoMode1 = -10001;
inline constexpr int kTarget3DCreate = -10002;
inline constexpr int kTarget3DWrite = -10003;
inline constexpr int kTargetEvaCreate = -10004;
inline constexpr int kTargetEvaWrite = -10005;
// Mode 2
inline constexpr int kMeasureInitialOpen = -20001;
inline constexpr int kTarget3DOpen = -20002;
inline constexpr int kCurrentLutOpen = -20003;
inline constexpr int kTargetInfoMode2 = -20004;
inline constexpr int kImageCreate = -20005;
inline constexpr int kLutCsvCreate = -20006;
inline constexpr int kLutCsvWrite = -20007;
inline constexpr int kCountOutOfRange = -20009;  // negative, or its copies cannot be numbered
inline constexpr int kMeasureCurrentOpen = -20011;
// Mode 3
inline constexpr int kJudgeVerdictFail = -1;
inline constexpr int kMeasureJudgeOpen = -30001;
inline constexpr int kTargetEvaOpen = -30002;
inline constexpr int kJudgeResultWrite = -30003;
inline constexpr int kJudgeResultCreate = -30004;
inline constexpr int kTargetInfoMode3 = -30011;
// Modes 4 and 5: a cube path longer than its 511-character field gets the library check's code
// for a cube file that cannot be read (-450 + the reader's -2).
inline constexpr int kCubePathUnreadable = -452;
// Mode 4
inline constexpr int kNo1DTable = -5;
inline constexpr int kNo3DTable = -10;
// Mode 5
inline constexpr int kLut1DCsvWrite = -1;
inline constexpr int kTargetInfoMode5 = -50001;
inline constexpr int kTarget3DOpenMode5 = -50002;
inline constexpr int kLut01Open = -50003;
inline constexpr int kCube3DCreate = -50004;
inline constexpr int kLut1DCsvCreate = -50005;
inline constexpr int kCube1DCreate = -50006;
// Mode 6
inline constexpr int kTargetInfoMode6 = -60001;
inline constexpr int kRec2020Open = -60002;
inline constexpr int kSrgbOpen = -60003;
inline constexpr int kReferenceImageCreate = -60004;
inline constexpr int kOptionImageCreate = -60005;

}  // namespace zentrup::code
