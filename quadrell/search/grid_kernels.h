#pragma once
// Numeric kernels over one 17^3 colour table: interpolation, the error measure, the nearest
// node, a 3x3 inverse and the face geometry of a cell. Pure functions; nothing is kept.
#include <cmath>

#include "lutcore/matrix3.h"
#include "search_types.h"

namespace quadrell::search {

// Colour of `table` at `pos` relative to `cell`: the position first moves into the cell that
// holds it (cells stay 0..15), then that cell is blended trilinearly, so positions beyond the
// table's edge extrapolate the edge cell linearly.
void InterpolateTable(Table table, const int cell[3], const double pos[3], double colour[3]);

// (|q0 - t0| * w1/w0)^2 + (q1 - t1)^2 + (|q2 - t2| * w1/w2)^2. A ratio that is not finite (a
// zero weight) counts as 1, so the measure stays defined for a black target.
double WeightedError(const double q[3], const double t[3], const double weights[3]);

// The two ratios of WeightedError, w1/w0 and w1/w2, fixed for a target: a search that
// measures many colours against one target takes them once.
struct ErrorScale {
  double first, third;
};
ErrorScale ErrorScaleOf(const double weights[3]);

// WeightedError with its ratios taken before.
inline double ScaledError(const double q[3], const double t[3], const ErrorScale& scale) {
  const double e0 = std::fabs(q[0] - t[0]) * scale.first;
  const double e1 = q[1] - t[1];
  const double e2 = std::fabs(q[2] - t[2]) * scale.third;
  return e0 * e0 + e1 * e1 + e2 * e2;
}

// The colours of a table's candidate nodes (indices 0..15 per axis) in 64 blocks of 4x4x4
// nodes, each with the box that holds them, so that the nearest-node search skips every block
// whose box lies further from the target than the nearest node found so far.
struct NodeBlocks {
  static constexpr int kSide = 4;  // nodes per block and axis
  static constexpr int kPerAxis = 4;
  static constexpr int kCount = kPerAxis * kPerAxis * kPerAxis;
  double lo[kCount][3];
  double hi[kCount][3];
};

// The blocks of `table`. A component that is not a number opens its block's box on that axis,
// so that the block is always looked at.
void BuildNodeBlocks(Table table, NodeBlocks& blocks);

// Start cells of the Lab strategy: the node of the device table nearest to t and, with two
// passes, the nearest node of the targets table. Nodes at index 16 are never taken; a triple
// that no node beats keeps its incoming value. Of several nearest nodes the first in node
// order is taken, with blocks or without.
void FindNearestNode(const SearchSetup& setup, const double t[3], int first[3], int second[3]);

// The 3x3 inverse of the chain: 1, or -1 (inverse untouched) when the determinant is exactly 0.
using lutcore::InvertMatrix3;

// Side indicator (-1, 0, +1) and distance along the axis of t from each face of cell n:
// entries 2a and 2a+1 are the lower and upper face of axis a. A face parallel to its axis
// (normal . mean edge = 0) gives indicator 0 and distance 0.
void FaceDistances(const double t[3], const int n[3], Table table, int sigma[6], double distance[6]);

}  // namespace quadrell::search
