#include "grid_kernels.h"

#include <cmath>

#include "cell_blend.h"
#include "lutcore/grid17.h"

namespace quadrell::search {
namespace {

constexpr int kStride[3] = {kGrid * kGrid, kGrid, 1};

struct Vec3 {
  double x, y, z;
};

Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec3 ToVec(const double v[3]) { return {v[0], v[1], v[2]}; }

double SquaredDistance(const double a[3], const double b[3]) {
  const double d0 = a[0] - b[0], d1 = a[1] - b[1], d2 = a[2] - b[2];
  return d0 * d0 + d1 * d1 + d2 * d2;
}

double WeightRatio(double numerator, double denominator) {
  const double ratio = numerator / denominator;
  return std::isfinite(ratio) ? ratio : 1.0;
}

// Nearest node of `table` over indices 0..15, strictly below `bound`; returns the final bound.
// Of equal distances the first node in node order wins.
double NearestNode(Table table, const double t[3], double bound, int cell[3]) {
  for (int i = 0; i <= kTopCell; ++i) {
    for (int j = 0; j <= kTopCell; ++j) {
      for (int k = 0; k <= kTopCell; ++k) {
        const double d = SquaredDistance(table[lutcore::node_index(i, j, k)], t);
        if (d < bound) {
          bound = d;
          cell[0] = i;
          cell[1] = j;
          cell[2] = k;
        }
      }
    }
  }
  return bound;
}

// visit(node) for every node of block b = (bi * kPerAxis + bj) * kPerAxis + bk, in node order:
// the kSide^3 nodes from indices kSide * (bi, bj, bk) on.
template <class Visit>
void ForEachNodeOfBlock(int b, Visit visit) {
  constexpr int kSide = NodeBlocks::kSide, kPerAxis = NodeBlocks::kPerAxis;
  const int bi = b / (kPerAxis * kPerAxis) * kSide, bj = b / kPerAxis % kPerAxis * kSide,
            bk = b % kPerAxis * kSide;
  for (int i = bi; i < bi + kSide; ++i) {
    for (int j = bj; j < bj + kSide; ++j) {
      for (int k = bk; k < bk + kSide; ++k) visit(lutcore::node_index(i, j, k));
    }
  }
}

// The squared distance of t from a block's box, computed like SquaredDistance, so that it is
// never above the distance of a node in the block (rounding is monotonic).
double BoxDistance(const NodeBlocks& blocks, int block, const double t[3]) {
  double g[3];
  for (int a = 0; a < 3; ++a) {
    const double lo = blocks.lo[block][a], hi = blocks.hi[block][a];
    g[a] = t[a] < lo ? lo - t[a] : (t[a] > hi ? t[a] - hi : 0.0);
  }
  return g[0] * g[0] + g[1] * g[1] + g[2] * g[2];
}

// The same answer as NearestNode, from the blocks that can hold it: the block nearest to t
// first, then every block whose box is not further than the nearest node found.
double NearestNodeInBlocks(Table table, const NodeBlocks& blocks, const double t[3], double bound,
                           int cell[3]) {
  double box[NodeBlocks::kCount];
  int first = 0;
  for (int b = 0; b < NodeBlocks::kCount; ++b) {
    box[b] = BoxDistance(blocks, b, t);
    if (box[b] < box[first]) first = b;
  }
  double best = bound;
  int best_node = -1;
  const auto scan = [&](int b) {
    ForEachNodeOfBlock(b, [&](int node) {
      const double d = SquaredDistance(table[node], t);
      if (d < best || (d == best && best_node >= 0 && node < best_node)) {
        best = d;
        best_node = node;
      }
    });
  };
  scan(first);
  for (int b = 0; b < NodeBlocks::kCount; ++b) {
    if (b != first && (box[b] < best || (best_node >= 0 && box[b] == best))) scan(b);
  }
  if (best_node >= 0) {
    const lutcore::Levels l = lutcore::node_levels(best_node);
    cell[0] = l.r;
    cell[1] = l.g;
    cell[2] = l.b;
  }
  return best;
}

double Nearest(Table table, const NodeBlocks* blocks, const double t[3], double bound,
               int cell[3]) {
  return blocks != nullptr ? NearestNodeInBlocks(table, *blocks, t, bound, cell)
                           : NearestNode(table, t, bound, cell);
}

// The eight corners of a cell, corner (a, b, c) at index 4a + 2b + c.
struct Corners {
  Vec3 p[8];
  Vec3 at(int a, int b, int c) const { return p[4 * a + 2 * b + c]; }
};

Corners CellCorners(Table table, const int n[3]) {
  Corners corners{};
  const int base = lutcore::node_index(n[0], n[1], n[2]);
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 2; ++b)
      for (int c = 0; c < 2; ++c)
        corners.p[4 * a + 2 * b + c] = ToVec(table[base + a * kStride[0] + b * kStride[1] + c]);
  return corners;
}

struct Face {
  Vec3 centre;
  Vec3 normal;
};

// Face `side` (0 lower, 1 upper) of axis `axis`: centre of its corners and the cross product
// of its two diagonals, built the same way on both faces so that their normals agree.
Face MakeFace(const Corners& q, int axis, int side) {
  const int s = side;
  Vec3 diagonal1{}, diagonal2{}, sum{};
  switch (axis) {
    case 0:
      diagonal1 = q.at(s, 1, 1) - q.at(s, 0, 0);
      diagonal2 = q.at(s, 1, 0) - q.at(s, 0, 1);
      sum = q.at(s, 0, 0) + q.at(s, 0, 1) + q.at(s, 1, 0) + q.at(s, 1, 1);
      break;
    case 1:
      diagonal1 = q.at(1, s, 1) - q.at(0, s, 0);
      diagonal2 = q.at(0, s, 1) - q.at(1, s, 0);
      sum = q.at(0, s, 0) + q.at(0, s, 1) + q.at(1, s, 0) + q.at(1, s, 1);
      break;
    default:
      diagonal1 = q.at(1, 1, s) - q.at(0, 0, s);
      diagonal2 = q.at(1, 0, s) - q.at(0, 1, s);
      sum = q.at(0, 0, s) + q.at(0, 1, s) + q.at(1, 0, s) + q.at(1, 1, s);
      break;
  }
  return {sum * 0.25, Cross(diagonal1, diagonal2)};
}

// Mean of the four cell edges that run along `axis`.
Vec3 MeanEdge(const Corners& q, int axis) {
  Vec3 sum{0.0, 0.0, 0.0};
  for (int u = 0; u < 2; ++u) {
    for (int v = 0; v < 2; ++v) {
      switch (axis) {
        case 0: sum = sum + (q.at(1, u, v) - q.at(0, u, v)); break;
        case 1: sum = sum + (q.at(u, 1, v) - q.at(u, 0, v)); break;
        default: sum = sum + (q.at(u, v, 1) - q.at(u, v, 0)); break;
      }
    }
  }
  return sum * 0.25;
}

}  // namespace

void InterpolateTable(Table table, const int cell[3], const double pos[3], double colour[3]) {
  const AxisPosition p[3] = {MoveIntoCell(cell[0], pos[0]), MoveIntoCell(cell[1], pos[1]),
                             MoveIntoCell(cell[2], pos[2])};
  Blend(table, p, colour);
}

ErrorScale ErrorScaleOf(const double weights[3]) {
  return {WeightRatio(weights[1], weights[0]), WeightRatio(weights[1], weights[2])};
}

double WeightedError(const double q[3], const double t[3], const double weights[3]) {
  return ScaledError(q, t, ErrorScaleOf(weights));
}

void BuildNodeBlocks(Table table, NodeBlocks& blocks) {
  for (int b = 0; b < NodeBlocks::kCount; ++b) {
    bool open[3] = {false, false, false};
    for (int a = 0; a < 3; ++a) {
      blocks.lo[b][a] = HUGE_VAL;
      blocks.hi[b][a] = -HUGE_VAL;
    }
    ForEachNodeOfBlock(b, [&](int node) {
      const double* v = table[node];
      for (int a = 0; a < 3; ++a) {
        if (std::isnan(v[a])) open[a] = true;
        if (v[a] < blocks.lo[b][a]) blocks.lo[b][a] = v[a];
        if (v[a] > blocks.hi[b][a]) blocks.hi[b][a] = v[a];
      }
    });
    for (int a = 0; a < 3; ++a) {
      if (open[a]) {
        blocks.lo[b][a] = -HUGE_VAL;
        blocks.hi[b][a] = HUGE_VAL;
      }
    }
  }
}

void FindNearestNode(const SearchSetup& setup, const double t[3], int first[3], int second[3]) {
  constexpr double kMinimumBound = 77777.0;
  const double scaled_norm = 1000.0 * (t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
  const double bound = Nearest(setup.device, setup.device_blocks, t,
                               std::fmax(scaled_norm, kMinimumBound), first);
  if (setup.two_passes) {
    Nearest(setup.targets, setup.target_blocks, t, std::fmax(scaled_norm, bound), second);
  }
}

void FaceDistances(const double t[3], const int n[3], Table table, int sigma[6], double distance[6]) {
  const Corners corners = CellCorners(table, n);
  const Vec3 target = ToVec(t);
  for (int axis = 0; axis < 3; ++axis) {
    const Vec3 edge = MeanEdge(corners, axis);
    const double edge_length = std::sqrt(Dot(edge, edge));
    for (int side = 0; side < 2; ++side) {
      const Face face = MakeFace(corners, axis, side);
      const double s = Dot(target - face.centre, face.normal);
      const double d = std::fabs(s * edge_length / Dot(face.normal, edge));
      const int f = 2 * axis + side;
      if (std::isfinite(d)) {
        sigma[f] = (s > 0.0) - (s < 0.0);
        distance[f] = d;
      } else {  // the face runs along its axis: it gives no distance
        sigma[f] = 0;
        distance[f] = 0.0;
      }
    }
  }
}

}  // namespace quadrell::search
