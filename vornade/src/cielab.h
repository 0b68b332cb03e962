#pragma once
// CIE 1976 L*a*b* and the colour difference dE*ab, relative to a reference white.

namespace vornade {

struct Lab {
  double L, a, b;
};

Lab xyz_to_lab(const double xyz[3], const double white[3]);

double delta_e_ab(const Lab& p, const Lab& q);

}  // namespace vornade
