#pragma once
// A small display model for the search tests: per-channel power curve, primaries matrix and
// black level, sampled at the 17^3 nodes into the search tables, with targets taken from the
// sampled model at known positions.
#include <algorithm>
#include <cmath>

#include "lutcore/cielab.h"
#include "lutcore/grid17.h"
#include "search_types.h"

namespace quadrell::search::testing {

struct DisplayModel {
  double gamma[3] = {2.2, 2.35, 2.05};
  // XYZ (cd/m^2) of each primary at full drive, columns R, G, B.
  double primaries[3][3] = {{82.5, 71.5, 36.1}, {42.5, 143.0, 14.4}, {3.9, 23.8, 190.1}};
  double black[3] = {0.20, 0.21, 0.30};

  // XYZ at drive levels 0..1 per channel.
  void Xyz(const double drive[3], double xyz[3]) const {
    for (int r = 0; r < 3; ++r) {
      xyz[r] = black[r];
      for (int c = 0; c < 3; ++c) xyz[r] += primaries[r][c] * std::pow(drive[c], gamma[c]);
    }
  }
};

// Stored Lab (L* - 50, a*, b*) of xyz against white.
inline void StoredLab(const double xyz[3], const double white[3], double lab[3]) {
  const lutcore::Lab stored = lutcore::xyz_to_lab(xyz, white, 66.0);
  lab[0] = stored.L;
  lab[1] = stored.a;
  lab[2] = stored.b;
}

// Samples the model at the nodes: xyz always, the search table in XYZ or stored Lab.
inline void SampleModel(const DisplayModel& model, bool lab, double (*xyz)[3], double (*search)[3]) {
  const double full[3] = {1.0, 1.0, 1.0};
  double white[3];
  model.Xyz(full, white);
  for (int n = 0; n < lutcore::kNodes; ++n) {
    const auto l = lutcore::node_levels(n);
    const double drive[3] = {l.r / 16.0, l.g / 16.0, l.b / 16.0};
    model.Xyz(drive, xyz[n]);
    if (lab)
      StoredLab(xyz[n], white, search[n]);
    else
      for (int c = 0; c < 3; ++c) search[n][c] = xyz[n][c];
  }
}

// The sampled table at absolute grid position p (0..16 per axis), as nested linear blends.
inline void TableAt(Table table, const double p[3], double colour[3]) {
  int c[3];
  double x[3];
  for (int a = 0; a < 3; ++a) {
    c[a] = std::min(static_cast<int>(p[a]), 15);
    x[a] = p[a] - c[a];
  }
  auto at = [&](int a, int b, int d, int comp) {
    return table[lutcore::node_index(c[0] + a, c[1] + b, c[2] + d)][comp];
  };
  auto lerp = [](double u, double v, double t) { return u + (v - u) * t; };
  for (int comp = 0; comp < 3; ++comp) {
    const double c00 = lerp(at(0, 0, 0, comp), at(1, 0, 0, comp), x[0]);
    const double c01 = lerp(at(0, 0, 1, comp), at(1, 0, 1, comp), x[0]);
    const double c10 = lerp(at(0, 1, 0, comp), at(1, 1, 0, comp), x[0]);
    const double c11 = lerp(at(0, 1, 1, comp), at(1, 1, 1, comp), x[0]);
    colour[comp] = lerp(lerp(c00, c10, x[1]), lerp(c01, c11, x[1]), x[2]);
  }
}

// Code on the search's 8-bit scale of absolute position p: 16 per cell, 15 in the last cell.
inline double CodeOfPosition(double p) { return p <= 15.0 ? 16.0 * p : 240.0 + 15.0 * (p - 15.0); }

}  // namespace quadrell::search::testing
