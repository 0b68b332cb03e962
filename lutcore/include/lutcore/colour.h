#pragma once
// The colour vocabulary of everything that calibrates: CIE XYZ (in cd/m2 where it is a
// luminance), chromaticities x, y (with Y, the xyY form) and CIELAB values.
#include "lutcore/matrix3.h"

namespace lutcore {

struct Xyz {
  double X = 0.0, Y = 0.0, Z = 0.0;
};

struct Chromaticity {
  double x = 0.0, y = 0.0;
};

struct Lab {
  double L = 0.0, a = 0.0, b = 0.0;
};

Xyz operator+(const Xyz& a, const Xyz& b);
Xyz operator-(const Xyz& a, const Xyz& b);
Xyz operator*(double k, const Xyz& a);

// The colour of chromaticity `c` with luminance `Y` (xyY to XYZ).
Xyz xyz_from_chromaticity(const Chromaticity& c, double Y);
// x = X/(X+Y+Z), y = Y/(X+Y+Z); (0, 0) for black.
Chromaticity chromaticity_of(const Xyz& xyz);

// m v, as a colour.
Xyz multiply(const Mat3& m, const double v[3]);

}  // namespace lutcore
