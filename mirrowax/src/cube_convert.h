#pragma once
// The conversion of cube tables into the display's 1D and 3D LUTs (Gen_NewL1DL3D_Cube, declared
// in the public header). The display applies its 1D LUT first and its 3D LUT second; all
// values are fractions of full scale.
//
// Result codes: the cube files' failure r (AnalyzeGet_CubeFile2) as r - 1; the HDR curve's
// failure r as r - 54; -60 a current table or check point of the wrong shape; -61 neither
// file given; -1 an unexpected failure.
#include <cstddef>

namespace mirrowax {

inline constexpr size_t kLut1DRows = 1024;
inline constexpr size_t kLatticeLevels = 17;
inline constexpr size_t kLatticeRows = kLatticeLevels * kLatticeLevels * kLatticeLevels;
inline constexpr size_t kGreyRampPoints = 4096;

inline constexpr int kConvertBadArgument = -60;
inline constexpr int kConvertNoTable = -61;

}  // namespace mirrowax
