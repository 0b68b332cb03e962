#pragma once
// Checks .cube files and turns their tables into normalised data for the conversion.
//
// Result codes overlap between steps (for example -3 from the reader and -3 from a 1D range
// conflict); the message tells them apart. Besides the reader's codes:
//   Analyze_CubeFile     -3..-5 / -6..-8 range conflicts of a file with both tables (1D / 3D),
//                        -9..-11 1D only, -12..-14 3D only, -15 a size outside its limits,
//                        -16 a domain maximum that is not above 0.
//   AnalyzeGet_CubeFile  both tables: -4 / -5 too few / too many rows, -6..-8 / -9..-11 range
//                        conflicts (1D / 3D), -12 / -13 a value above the 1D / 3D maximum;
//                        1D only: -14, -15, -16..-18, -19; 3D only: -20, -21, -22..-24, -25;
//                        -26 a size outside its limits, -27 a domain maximum not above 0.
//   AnalyzeGet_CubeFile2 the 1D file's failure r as r - 1, -27 when it holds no 1D table;
//                        the 3D file's failure r as r - 26, -53 when it holds no 3D table.
#include <array>
#include <string>

#include "cube_info.h"
#include "mirrowax/mirrowax.h"
#include "rgb_table.h"

namespace mirrowax {

// Sizes the conversion can work with: interpolation needs two points per axis, and the upper
// limits keep a stated size from asking for more memory than any real table needs.
inline constexpr int kMinTableSize = 2;
inline constexpr int kMax1DSize = 65536;
inline constexpr int kMax3DSize = 256;

// Resolves one table's input domain from DOMAIN_MIN/DOMAIN_MAX and its input-range keyword:
// both given must agree (-2 for the minimum, -3 for the maximum); defaults 0 and 1.
int Get_MinMax_Range(const std::array<double, 3>& domainMin, const std::array<double, 3>& domainMax,
                     const std::array<double, 2>& inputRange, std::array<double, 3>& outMin,
                     std::array<double, 3>& outMax, std::string& message);

// Reads `path` with its data, checks row counts, sizes, domains and values, and gives the
// 1D table (file order) and the 3D table (red slowest, blue fastest), every value divided by
// its channel's domain maximum. Tables the file does not hold come back empty.
int AnalyzeGet_CubeFile(std::string path, CubeInfo& info, Rows& table1D, Rows& table3D,
                        std::string& message);

// The 1D table of `path1D` and the 3D table of `path3D`; an empty path gives an empty table.
// `info` gets title, size and ratio of each table from its own file.
int AnalyzeGet_CubeFile2(std::string path1D, std::string path3D, CubeInfo& info, Rows& table1D,
                         Rows& table3D, std::string& message);

// AnalyzeGet_CubeFile2 with the tables in one block each, as the conversion uses them.
int analyze_get_tables(const std::string& path1D, const std::string& path3D, CubeInfo& info,
                       RgbTable& table1D, RgbTable& table3D, std::string& message);

}  // namespace mirrowax
