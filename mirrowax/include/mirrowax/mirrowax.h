#pragma once
// Mirrowax: reads .cube LUT files, checks them, and converts them, with an optional HDR
// transfer curve, into the display's 1D LUT (1024 entries) and 17x17x17 3D LUT. It also
// exports a few CSV and path utilities.
//
// Every function is stateless and runs on the calling thread. The exports keep plain C names
// (no name encoding) but take C++ standard-library types: caller and library must share one
// C++ runtime, as the calibration library and this one do. No export lets an exception out.
// Message texts are UTF-8; on failure they hold one line of error text.
#include <string>
#include <vector>

#define MIRROWAX_API extern "C" __attribute__((visibility("default")))

namespace mirrowax {
// A list of rows of doubles. Tables use rows of three values (R, G, B) as fractions of full
// scale; a list that carries no data holds one row with a single 0.0.
using Rows = std::vector<std::vector<double>>;
// Presence flags of one cube file: [has1D, has3D], each 0 or 1.
using Flags = std::vector<int>;
}  // namespace mirrowax

// The HDR transfer curve inserted between the cube tables and the display's current 1D curve.
struct HdrCurveSettings {
  int hdrType;             // 0 HLG, 1 PQ, -1 none (identity)
  double targetLuminance;  // cd/m2; the HLG limit when clipLuminance is 1 or less
  double clipLuminance;    // cd/m2; 0 = no limit (HLG) or 10000 (PQ)
  double gammaExponent;    // exponent applied to HLG scene light
  int kneeSmooth;          // 1 softens the knee where the curve reaches its limit
};

// Reads the header of one .cube file and reports which tables it holds in `flags`.
// 0 on success; negative on failure, with the reason in `message`.
MIRROWAX_API int Analyze_CubeFile(std::string path, mirrowax::Flags& flags, std::string& message);

// Builds the display's new 1D LUT (1024 rows) and 3D LUT (4913 rows, blue fastest) from the
// 1D table of `path1D` and the 3D table of `path3D` (either may be empty), the HDR curve, the
// display's current 1D curve (1024 rows, empty = identity) and current 3D LUT (4913 rows,
// empty = identity). `mode` 0 builds the pair; non-zero builds a 1D LUT from the cube's grey
// axis and keeps the current 3D LUT. `checkResults` gets what the new tables give each check
// point (a single 0.0 row when there are none). 0 on success; negative on failure.
MIRROWAX_API int Gen_NewL1DL3D_Cube(std::string path1D, std::string path3D,
                                    mirrowax::Rows current1D, mirrowax::Rows current3D,
                                    mirrowax::Rows checkPoints, HdrCurveSettings settings, int mode,
                                    mirrowax::Rows& new1D, mirrowax::Rows& new3D,
                                    mirrowax::Rows& checkResults, std::string& message);

// Appends the numeric rows of a comma-separated file to `rows`, skipping lines that contain
// the byte `skip`; `dims` becomes [rows appended, fields of the last row]. 0 on success; -1
// when the file cannot be opened, -2 for a field that is not a number, -3 for a number outside
// the range of double (each with a line on standard error).
MIRROWAX_API int csvread(const std::string& path, int skip, mirrowax::Rows& rows,
                         std::vector<int>& dims);

// Writes `rows` as comma-separated text with `precision` decimals. 0 on success, -1 when the
// file cannot be opened or written.
MIRROWAX_API int csvwrite(const std::string& path, const mirrowax::Rows& rows,
                          unsigned int precision);

// Splits a path at its last separator (`\` or `/`) and its last dot: "C:\dir\file.csv" gives
// "C:\dir\", "file" and ".csv".
MIRROWAX_API void get_path_and_file(const std::string& path, std::string& dir, std::string& name,
                                    std::string& ext);

// Creates every missing directory along `path` (separators `\` or `/`); errors are ignored.
MIRROWAX_API void mkdir2(const std::string& path);

// 1 when `path` is a file that can be opened for reading (not a directory), else 0.
MIRROWAX_API int checkFileExistence(const std::string& path);
