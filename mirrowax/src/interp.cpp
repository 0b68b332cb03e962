/*
 * Finds where a query falls on a sorted axis and blends the table values around it. FindInterval
 * does the searching for both the 1D and the 3D path; interp1_at then mixes two neighbours, and
 * TetraInterp mixes four corners of one lattice cell. MeshGrid3 and TetraInterp share one row
 * order, in which the triple (i, j, k) of an m-point axis is row i * m * m + j * m + k. Axes must
 * not decrease, and nothing here checks that.
 */
#include "interp.h"

#include <algorithm>
#include <stdexcept>

namespace mirrowax {

Interval FindInterval(const std::vector<double>& axis, double query) {
  if (axis.size() < 2) throw std::invalid_argument("FindInterval: axis needs two points");
  const double q = query > 0.0 ? query : 0.0;
  // First l with axis[l + 1] >= q, searched among axis[1..].
  const auto upper = std::lower_bound(axis.begin() + 1, axis.end(), q);
  const size_t last = axis.size() - 2;
  // On the axis 0, 0.5, 1 a query of 0.5 gives interval 0 with fraction 1, not interval 1 with
  // fraction 0. A query of 2 finds no upper point, and the minimum brings it back to interval 1.
  const size_t l = std::min(static_cast<size_t>(upper - (axis.begin() + 1)), last);
  const double width = axis[l + 1] - axis[l];
  const double fraction = width > 0.0 ? std::clamp((q - axis[l]) / width, 0.0, 1.0) : 0.0;
  return {l, fraction};
}

double interp1_at(const std::vector<double>& x, const std::vector<double>& y, double query) {
  const Interval at = FindInterval(x, query);
  return (1.0 - at.fraction) * y[at.index] + at.fraction * y[at.index + 1];
}

int Interp1(const std::vector<double>& x, const std::vector<double>& y,
            const std::vector<double>& queries, std::vector<double>& out) {
  out.clear();
  if (x.size() != y.size() || x.size() < 2) return -1;
  out.reserve(queries.size());
  for (double q : queries) {
    // Results before the failing query stay in out. A NaN query passes this test and is read as 0.
    if (q > x.back()) return -2;
    out.push_back(interp1_at(x, y, q));
  }
  return 0;
}

std::array<Interval, 3> FindIntervals(const std::vector<double>& axis, const Rgb& query) {
  std::array<Interval, 3> at{};
  for (size_t c = 0; c < 3; ++c) at[c] = FindInterval(axis, std::min(query[c], axis.back()));
  return at;
}

Rgb TetraInterp(const RgbTable& table, const std::vector<double>& axis, const Rgb& query) {
  const size_t m = axis.size();
  if (m < 2 || table.size() != m * m * m) {
    throw std::invalid_argument("TetraInterp: table does not fit its axis");
  }
  const std::array<Interval, 3> at = FindIntervals(axis, query);
  const std::array<size_t, 3> stride{m * m, m, 1};
  // Each index is at most m - 2, so one step further along every axis still lands inside the
  // table.
  const size_t base = stride[0] * at[0].index + stride[1] * at[1].index + at[2].index;

  // Axes ordered by falling fraction: the walk from corner (0,0,0) to (1,1,1) steps along
  // them in this order, and its four corners span the tetrahedron holding the query.
  std::array<size_t, 3> order{0, 1, 2};
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return at[a].fraction > at[b].fraction; });
  const double fa = at[order[0]].fraction;
  const double fb = at[order[1]].fraction;
  const double fc = at[order[2]].fraction;
  const Rgb& v0 = table[base];
  const Rgb& v1 = table[base + stride[order[0]]];
  const Rgb& v2 = table[base + stride[order[0]] + stride[order[1]]];
  const Rgb& v3 = table[base + stride[0] + stride[1] + stride[2]];

  Rgb out{};
  for (size_t c = 0; c < 3; ++c) {
    // The weights sum to 1. Fractions 0.2, 0.7, 0.5 give the order 1, 2, 0 and the weights 0.3,
    // 0.2, 0.3, 0.2.
    out[c] = (1.0 - fa) * v0[c] + (fa - fb) * v1[c] + (fb - fc) * v2[c] + fc * v3[c];
  }
  return out;
}

RgbTable MeshGrid3(const std::vector<double>& x, const std::vector<double>& y,
                   const std::vector<double>& z) {
  RgbTable grid;
  grid.reserve(x.size() * y.size() * z.size());
  for (double xi : x) {
    for (double yj : y) {
      for (double zk : z) grid.push_back({xi, yj, zk});
    }
  }
  return grid;
}

std::vector<double> unit_axis(size_t n) {
  std::vector<double> axis(n);
  const double last = static_cast<double>(n - 1);
  // Dividing each index, instead of adding up a step, avoids accumulated rounding and makes the
  // last point exactly 1.
  for (size_t i = 0; i < n; ++i) axis[i] = static_cast<double>(i) / last;
  return axis;
}

}  // namespace mirrowax
