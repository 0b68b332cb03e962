/*
 * Keeps the message formats in one place and gives entry points a common way to turn exceptions
 * into a result code. Each text is a contract with its caller: the arguments must match the
 * placeholders in number, order and type, which matters when a text is reworded. Failures start
 * with "ERROR: " and the size reports with "*** ", and every text ends with its own line break.
 */
#pragma once
// The library's message texts (UTF-8) and the two helpers every entry point uses to fill them.
#include <string>
#include <utility>

#include "platform/format.h"

namespace mirrowax {

namespace msg {
// Reader
inline constexpr const char kReadUnexpected[] = "ERROR: Read_CubeFileで予期しないエラーです\n";
inline constexpr const char kCannotOpen[] =
    "ERROR: ファイル(%s)がないか、ファイルを開くことができません\n";
// Takes the line number first, then how many values were found.
inline constexpr const char kFewValues[] = "ERROR: %d行目のデータ数が3より少ない(%d)\n";
// Analysis
inline constexpr const char kRangeUnexpected[] = "ERROR: Get_MinMax_Rangeで予期しないエラーです\n";
// Two decimals are printed, so values such as 0.001 and 0.002 conflict and yet both show as 0.00.
inline constexpr const char kDomainMinConflict[] =
    "ERROR: DOMAIN_MIN(%.2f)とLUT_INPUT_RANGE(%.2f)の設定が異なっています\n";
inline constexpr const char kDomainMaxConflict[] =
    "ERROR: DOMAIN_MAX(%.2f)とLUT_INPUT_RANGE(%.2f)の設定が異なっています\n";
inline constexpr const char kDomainMaxNotPositive[] =
    "ERROR: 入力範囲の最大値(%.6f)は0より大きい値を設定してください\n";
inline constexpr const char kDomainMinNotBelowMax[] =
    "ERROR: 入力範囲の最小値(%.6f)は最大値(%.6f)より小さい値を設定してください\n";
// Arguments are the setting's name, its value, then the lowest and highest allowed value.
inline constexpr const char kSizeOutOfRange[] = "ERROR: %s(%d)は%dから%dの範囲で設定してください\n";
inline constexpr const char kAnalyzeUnexpected[] =
    "ERROR: Analyze_CubeFileで予期しないエラーです\n";
inline constexpr const char kAnalyzeGetUnexpected[] =
    "ERROR: AnalyzeGet_CubeFileで予期しないエラーです\n";
inline constexpr const char kAnalyzeGet2Unexpected[] =
    "ERROR: AnalyzeGet_CubeFile2で予期しないエラーです\n";
// The expected count comes first and the count found second, here and in kMoreRows.
inline constexpr const char kFewerRows[] = "ERROR: データ数が%dより少ない(%d)\n";
inline constexpr const char kMoreRows[] = "ERROR: データ数が%dより多い(%d)\n";
// The position in brackets is followed by the maximum, then by the value that exceeds it.
inline constexpr const char kAbove1D[] =
    "ERROR: Cube(1D-LUT)の[%d, %d]において最大値(%.6f)より大きい値(%.6f)があります\n";
inline constexpr const char kAbove3D[] =
    "ERROR: Cube(3D-LUT)の[%d, %d]において最大値(%.6f)より大きい値(%.6f)があります\n";
inline constexpr const char kNo1DTable[] =
    "ERROR: Cube(1D-LUT)ファイルに1D-LUTデータが入っていません\n";
inline constexpr const char kNo3DTable[] =
    "ERROR: Cube(3D-LUT)ファイルに3D-LUTデータが入っていません\n";
// HDR curve
inline constexpr const char kHdrUnexpected[] = "ERROR: Gen_HDR_HLG_PQで予期しないエラーです\n";
// The three values listed are those validate() in hdr_curve.cpp accepts; a new type needs both
// changed.
inline constexpr const char kHdrType[] =
    "ERROR: HLG(0), PQ(1), 設定しない(-1)のいずれかを設定してください(%d)\n";
inline constexpr const char kTargetLuminance[] = "ERROR: 目標輝度を設定してください\n";
inline constexpr const char kClipLuminance[] = "ERROR: クリップ輝度を設定してください\n";
inline constexpr const char kHlgGamma[] =
    "ERROR: HLGのガンマ(%.2f)は0より大きい値を設定してください\n";
// Conversion
inline constexpr const char kConvertUnexpected[] =
    "ERROR: Gen_NewL1DL3D_Cubeで予期しないエラーです\n";
// The required row count is an int, but the count received is printed with %zu and must be passed
// as a size_t.
inline constexpr const char kTableShape[] =
    "ERROR: %sは空にするか、値3個以上の行を%d行で渡してください(%zu行)\n";
inline constexpr const char kCheckPointShape[] =
    "ERROR: checkPointsの%zu行目の値が3個より少ない(%zu)\n";
inline constexpr const char kNoCubeTable[] =
    "ERROR: Cube(1D-LUT)とCube(3D-LUT)のファイルがどちらも指定されていません\n";
inline constexpr const char kSize1D[] = "*** Cube(1D-LUT): %d\n";
inline constexpr const char kSize3D[] = "*** Cube(3D-LUT): %d\n";
inline constexpr const char kSizeBoth[] = "*** Cube(1D-LUT): %d, Cube(3D-LUT): %d\n";
}  // namespace msg

using platform::format;

// Runs `body` (which returns a result code) and turns any exception it lets out, such as
// memory exhaustion, into -1 with the function's "unexpected error" text.
template <typename Body>
int guarded(std::string& message, const char* unexpected_text, Body&& body) {
  try {
    // The body's own codes, negative ones included, pass through with the message as the body left
    // it.
    return std::forward<Body>(body)();
  } catch (...) {
    // Assigning the text can itself run out of memory, so it has its own handler; otherwise that
    // second exception would leave the function. Output the body had already written is not
    // undone.
    try {
      message = unexpected_text;
    } catch (...) {
      message.clear();  // not even the error text fits in memory
    }
    return -1;
  }
}

}  // namespace mirrowax
