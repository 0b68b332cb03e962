#pragma once
// Interpolation kernels of the cube conversion, pure functions over flat tables.
#include <array>
#include <cstddef>
#include <vector>

#include "rgb_table.h"

namespace mirrowax {

// Where a query falls on a non-decreasing axis: the first interval l (0 <= l <= size - 2)
// with axis[l + 1] >= query, and the fraction of the way from axis[l] to axis[l + 1].
struct Interval {
  size_t index;
  double fraction;
};

// The interval of `query` on `axis` (std::invalid_argument with fewer than two points). Queries
// below 0 (and NaN) count as 0; queries past the last point fall in the last interval with fraction
// 1; the fraction is kept within 0..1, and is 0 for an interval of zero width.
Interval FindInterval(const std::vector<double>& axis, double query);

// Linear interpolation of y over x at each query: 0, -1 when the lengths differ or there are
// fewer than two points, -2 when a query lies above the last x (out is then incomplete).
int Interp1(const std::vector<double>& x, const std::vector<double>& y,
            const std::vector<double>& queries, std::vector<double>& out);

// Linear interpolation at one query. The caller guarantees what Interp1 checks (x and y of
// one length, two points or more); a query above the last x is read at the last x.
double interp1_at(const std::vector<double>& x, const std::vector<double>& y, double query);

// FindInterval for each coordinate of `query` against one lattice axis, the coordinates
// limited to 0 .. axis maximum first.
std::array<Interval, 3> FindIntervals(const std::vector<double>& axis, const Rgb& query);

// Tetrahedral interpolation of a lattice table (axis.size()^3 rows, first coordinate slowest)
// at `query`. Throws std::invalid_argument when the table does not fit the axis.
Rgb TetraInterp(const RgbTable& table, const std::vector<double>& axis, const Rgb& query);

// All triples (x[i], y[j], z[k]), the last coordinate varying fastest.
RgbTable MeshGrid3(const std::vector<double>& x, const std::vector<double>& y,
                   const std::vector<double>& z);

// n evenly spaced points from 0 to 1, the last exactly 1 (n >= 2).
std::vector<double> unit_axis(size_t n);

// Limits a value to 0..1; NaN becomes 0.
constexpr double clamp01(double v) { return v > 0.0 ? (v < 1.0 ? v : 1.0) : 0.0; }

}  // namespace mirrowax
