#pragma once
// The process-wide Base3D table: the display's measured colour (XYZ, cd/m2) at every node of
// the 17-grid, as last read from a Base3D file. Zero until a file is read.
#include <array>

namespace vornade {

using Xyz = std::array<double, 3>;

double (*base3d_table())[3];

// Trilinear lookup of the Base3D table at three 12-bit codes. Codes run -1..4095 (level
// i = code / 256; code 4095 reaches level 16 exactly, code -1 extrapolates below level 0);
// codes outside that range are limited to it.
Xyz LookupBase3D(int code_r, int code_g, int code_b);

}  // namespace vornade
