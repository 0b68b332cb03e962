#pragma once
// Colorimetry shared by the panel model and the reference data: CIE XYZ in cd/m2,
// chromaticities, 3x3 matrices, CIELAB and the CIE 1976 colour difference.
namespace sim {

struct Xyz {
  double X = 0.0, Y = 0.0, Z = 0.0;
};

struct Chromaticity {
  double x = 0.0, y = 0.0;
};

struct Lab {
  double L = 0.0, a = 0.0, b = 0.0;
};

struct Mat3 {
  double m[3][3] = {};
};

Xyz operator+(const Xyz& a, const Xyz& b);
Xyz operator-(const Xyz& a, const Xyz& b);
Xyz operator*(double k, const Xyz& a);

// The colour of chromaticity `c` with luminance `Y`.
Xyz xyz_from_chromaticity(const Chromaticity& c, double Y);
// x = X/(X+Y+Z), y = Y/(X+Y+Z); (0, 0) for black.
Chromaticity chromaticity_of(const Xyz& xyz);

Xyz multiply(const Mat3& m, const double v[3]);
// False (and `*inverse` untouched) when the determinant is 0.
bool invert(const Mat3& m, Mat3* inverse);

// Matrix whose columns are the XYZ of the red, green and blue primaries at full drive, chosen
// so that the three together give `white`. False when the primaries are collinear.
bool primaries_matrix(const Chromaticity& red, const Chromaticity& green,
                      const Chromaticity& blue, const Xyz& white, Mat3* out);

// CIELAB relative to `white`, with the linear branch below t = 0.00885645168 as the
// calibration's evaluation computes it.
Lab lab_from_xyz(const Xyz& xyz, const Xyz& white);
double delta_e_ab(const Lab& a, const Lab& b);
double delta_e_ab(const Xyz& a, const Xyz& b, const Xyz& white);

}  // namespace sim
