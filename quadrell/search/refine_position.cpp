#include "refine_position.h"

#include <cmath>

#include "cell_blend.h"
#include "grid_kernels.h"

namespace quadrell::search {
namespace {

// Step of the pattern search by level: it starts at level 0 (0.01 cell), every iteration
// without a move goes one level finer, and the search ends when the level after 1e-5 is
// reached, that is after the fourth iteration without a move. A search that keeps moving
// (kMovesToWiden moves in a row) goes one level coarser, at most to one cell, so that a target
// far from the start, outside the gamut most of all, is reached in tens of iterations rather
// than crawled to at 0.01 cell per iteration.
constexpr double kStepByLevel[] = {1.0, 0.1, 0.01, 0.001, 1e-4, 1e-5};
constexpr int kCoarsestLevel = -2;
constexpr int kFinishLevel = 4;
constexpr int kMovesToWiden = 4;
// Safety net: an ordinary search ends within a few dozen iterations; only a table with a narrow
// curved valley in its error, where the steps zig-zag, can come here.
constexpr int kMaxIterations = 2048;

// Lab strategy: a result this far from the target (error and colour difference) that is also
// further from it than the start colour is dropped in favour of the start.
constexpr double kLabCheckError = 50.0;
constexpr double kLabCheckDistance = 10.0;

struct Best {
  double error;
  double pos[3];
  double colour[3];
};

double Distance(const double a[3], const double b[3]) {
  const double d0 = a[0] - b[0], d1 = a[1] - b[1], d2 = a[2] - b[2];
  return std::sqrt(d0 * d0 + d1 * d1 + d2 * d2);
}

void Mean(const double a[3], const double b[3], double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = 0.5 * (a[i] + b[i]);
}

bool Offer(const double colour[3], const double pos[3], const Target& target,
           const ErrorScale& scale, double& best_error, double best_pos[3], double best_colour[3]) {
  const double error = ScaledError(colour, target.colour, scale);
  if (!(error < best_error)) return false;
  best_error = error;
  for (int a = 0; a < 3; ++a) {
    best_pos[a] = pos[a];
    best_colour[a] = colour[a];
  }
  return true;
}

// Lab strategy: the positions lo, lo + s, lo + 2s per axis up to hi, axis 0 outermost; colours
// by table interpolation. Where the box is clipped at the grid's edge, hi itself takes the place
// of the first value past it, so that the edge can be reached. Each axis's values are moved
// into their cells once, and the weights of the first two axes are shared by the third's.
void LabCandidates(Table table, const int cell[3], const double lo[3], const double hi[3],
                   double step, const Target& target, const ErrorScale& scale, Best& best) {
  double values[3][3];
  AxisPosition at[3][3];
  int count[3];
  for (int a = 0; a < 3; ++a) {
    count[a] = 0;
    for (int m = 0; m < 3; ++m) {
      const double x = lo[a] + m * step;
      values[a][count[a]] = Fmin(x, hi[a]);
      at[a][count[a]] = MoveIntoCell(cell[a], values[a][count[a]]);
      ++count[a];
      if (x >= hi[a]) break;
    }
  }
  for (int i = 0; i < count[0]; ++i) {
    for (int j = 0; j < count[1]; ++j) {
      double wab[2][2];
      CornerWeights(at[0][i], at[1][j], wab);
      const int base_ij = lutcore::node_index(at[0][i].cell, at[1][j].cell, 0);
      double colour[3][3];
      int k = 0;
#if defined(__SSE2__)
      if (count[2] >= 2 && at[2][0].cell == at[2][1].cell) {
        BlendCornersPair(table, base_ij + at[2][0].cell, wab, at[2][0].w, at[2][1].w, colour[0],
                         colour[1]);
        k = 2;
      }
#endif
      for (; k < count[2]; ++k) BlendCorners(table, base_ij + at[2][k].cell, wab, at[2][k].w, colour[k]);
      for (k = 0; k < count[2]; ++k) {
        const double x[3] = {values[0][i], values[1][j], values[2][k]};
        Offer(colour[k], x, target, scale, best.error, best.pos, best.colour);
      }
    }
  }
}

// Whether the best point lies on the edge of the box around the centre f, with room left in
// that direction: the search then keeps its step and follows it.
bool AxisMoved(Strategy strategy, double b, double f, int cell, double lo, double hi, double step) {
  const bool room_below = cell + f > step;
  const bool room_above = cell + f < kTopPosition - step;
  if (strategy == Strategy::kLab)
    return (b < lo + step / 2 && room_below) || (b > hi - step / 2 && room_above);
  return (b == f - step && room_below) || (b == f + step && room_above);
}

}  // namespace

void NormaliseAxis(int& cell, double& fraction) {
  if (std::isnan(fraction)) fraction = 0.0;
  while (fraction < 0.0 && cell > 0) {
    --cell;
    fraction += 1.0;
  }
  if (fraction < 0.0) fraction = 0.0;
  while (fraction > 1.0 && cell < kTopCell) {
    ++cell;
    fraction -= 1.0;
  }
  if (fraction > 1.0) fraction = 1.0;
}

void FinishPosition(Position& pos) {
  for (int a = 0; a < 3; ++a) {
    NormaliseAxis(pos.cell[a], pos.fraction[a]);
    pos.fraction[a] *= pos.cell[a] == kTopCell ? 15.0 : 16.0;
  }
}

bool LatticeSearch(Table table, const int cell[3], const double lo[3], const double hi[3],
                   const Target& target, double& best_error, double best_pos[3],
                   double best_colour[3]) {
  const ErrorScale scale = ErrorScaleOf(target.weights);
  double coord[3][3];
  bool inside_cell = true;
  for (int a = 0; a < 3; ++a) {
    coord[a][0] = lo[a];
    coord[a][1] = 0.5 * (lo[a] + hi[a]);
    coord[a][2] = hi[a];
    inside_cell = inside_cell && lo[a] >= 0.0 && hi[a] <= 1.0;
  }
  // colour[a2][a1][a0]. Within one cell the table is linear along each axis, so only the eight
  // box corners need the table and every midpoint is the mean of the two points beside it. A
  // box across a face takes every point from the table.
  double colour[3][3][3][3];
  const int corner_step = inside_cell ? 2 : 1;
  for (int a2 = 0; a2 < 3; a2 += corner_step)
    for (int a1 = 0; a1 < 3; a1 += corner_step)
      for (int a0 = 0; a0 < 3; a0 += corner_step) {
        const double x[3] = {coord[0][a0], coord[1][a1], coord[2][a2]};
        InterpolateTable(table, cell, x, colour[a2][a1][a0]);
      }
  if (inside_cell) {
    for (int a2 = 0; a2 < 3; a2 += 2)
      for (int a1 = 0; a1 < 3; a1 += 2) Mean(colour[a2][a1][0], colour[a2][a1][2], colour[a2][a1][1]);
    for (int a2 = 0; a2 < 3; a2 += 2)
      for (int a0 = 0; a0 < 3; ++a0) Mean(colour[a2][0][a0], colour[a2][2][a0], colour[a2][1][a0]);
    for (int a1 = 0; a1 < 3; ++a1)
      for (int a0 = 0; a0 < 3; ++a0) Mean(colour[0][a1][a0], colour[2][a1][a0], colour[1][a1][a0]);
  }

  bool improved = false;
  for (int index = 0; index < 27; ++index) {
    const int a0 = index % 3, a1 = (index / 3) % 3, a2 = index / 9;
    const double x[3] = {coord[0][a0], coord[1][a1], coord[2][a2]};
    improved |= Offer(colour[a2][a1][a0], x, target, scale, best_error, best_pos, best_colour);
  }
  return improved;
}

double RefinePosition(const SearchSetup& setup, int pass, Position& pos, Target& target) {
  const Table table = PassTable(setup, pass);
  const Strategy strategy = setup.strategy;
  int* const c = pos.cell;
  double* const f = pos.fraction;
  for (int a = 0; a < 3; ++a) NormaliseAxis(c[a], f[a]);

  Best best{};
  for (int a = 0; a < 3; ++a) best.pos[a] = f[a];
  InterpolateTable(table, c, f, best.colour);
  const ErrorScale scale = ErrorScaleOf(target.weights);
  best.error = ScaledError(best.colour, target.colour, scale);
  const Position start = pos;
  const Best at_start = best;

  // Pattern search around the centre f, which moves into the cell that holds it before every
  // iteration. The box is clipped to the grid (0..16 absolute), so every candidate and hence
  // every centre stays on it.
  int level = 0;
  int moves_in_a_row = 0;
  for (int iteration = 0; iteration < kMaxIterations && level < kFinishLevel; ++iteration) {
    const double step = kStepByLevel[level - kCoarsestLevel];
    bool moved = false;
    double lo[3], hi[3];
    for (int a = 0; a < 3; ++a) {
      NormaliseAxis(c[a], f[a]);
      best.pos[a] = f[a];
      lo[a] = Fmax(f[a] - step, -c[a]);
      hi[a] = Fmin(f[a] + step, kTopPosition - c[a]);
    }
    if (strategy == Strategy::kLab)
      LabCandidates(table, c, lo, hi, step, target, scale, best);
    else
      LatticeSearch(table, c, lo, hi, target, best.error, best.pos, best.colour);
    for (int a = 0; a < 3; ++a) {
      moved |= AxisMoved(strategy, best.pos[a], f[a], c[a], lo[a], hi[a], step);
      f[a] = best.pos[a];
    }
    if (!moved) {
      ++level;
      moves_in_a_row = 0;
    } else if (++moves_in_a_row == kMovesToWiden && level > kCoarsestLevel) {
      --level;
      moves_in_a_row = 0;
    }
  }

  if (strategy == Strategy::kLab && best.error > kLabCheckError) {
    const double best_distance = Distance(best.colour, target.colour);
    if (best_distance > Distance(at_start.colour, target.colour) && best_distance > kLabCheckDistance) {
      pos = start;
      best = at_start;
    }
  }
  FinishPosition(pos);
  if (strategy == Strategy::kLab && setup.two_passes)
    for (int a = 0; a < 3; ++a) target.colour[a] = best.colour[a];
  return best.error;
}

}  // namespace quadrell::search
