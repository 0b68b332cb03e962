#pragma once
// The trilinear blend of one cell of a 17^3 table, in the one order of operations every kernel
// uses, so that a search that evaluates many points of a cell can share the work that does
// not change between them and still get the same bits.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cmath>

#include "lutcore/grid17.h"
#include "search_types.h"

namespace quadrell::search {

// A position along one axis moved into the cell that holds it (cells stay 0..15; beyond the
// table's edge the edge cell extrapolates), with its corner weights {1 - x, x}.
struct AxisPosition {
  int cell;
  double x;
  double w[2];
};

inline AxisPosition MoveIntoCell(int cell, double pos) {
  while (pos < 0.0 && cell >= 1) {
    --cell;
    pos += 1.0;
  }
  while (pos > 1.0 && cell < kTopCell) {
    ++cell;
    pos -= 1.0;
  }
  return {cell, pos, {1.0 - pos, pos}};
}

// The sum over the cell's corners (a, b, c), a outermost and c innermost, of
// (wab[a][b] * wc[c]) times the corner's colour, each component summed from 0. `base` is the
// node of corner (0, 0, 0).
inline void BlendCorners(Table table, int base, const double wab[2][2], const double wc[2],
                         double colour[3]) {
  constexpr int kStrideR = lutcore::kLevels * lutcore::kLevels, kStrideG = lutcore::kLevels;
  // With SSE2, X and Y go in the two lanes of one register: each lane does the scalar sum, so
  // the bits are those of three scalar sums.
#if defined(__SSE2__)
  __m128d xy = _mm_setzero_pd();
#else
  double x = 0.0, y = 0.0;
#endif
  double z = 0.0;
  for (int a = 0; a < 2; ++a) {
    for (int b = 0; b < 2; ++b) {
      for (int c = 0; c < 2; ++c) {
        const double w = wab[a][b] * wc[c];
        const double* p = table[base + a * kStrideR + b * kStrideG + c];
#if defined(__SSE2__)
        xy = _mm_add_pd(xy, _mm_mul_pd(_mm_set1_pd(w), _mm_loadu_pd(p)));
#else
        x += w * p[0];
        y += w * p[1];
#endif
        z += w * p[2];
      }
    }
  }
#if defined(__SSE2__)
  _mm_storeu_pd(colour, xy);
#else
  colour[0] = x;
  colour[1] = y;
#endif
  colour[2] = z;
}

#if defined(__SSE2__)
// BlendCorners for two points of one cell that differ only along the third axis (weights
// wc_first and wc_second), one point per lane: each lane does the scalar sums.
inline void BlendCornersPair(Table table, int base, const double wab[2][2],
                             const double wc_first[2], const double wc_second[2], double first[3],
                             double second[3]) {
  constexpr int kStrideR = lutcore::kLevels * lutcore::kLevels, kStrideG = lutcore::kLevels;
  __m128d x = _mm_setzero_pd(), y = _mm_setzero_pd(), z = _mm_setzero_pd();
  for (int a = 0; a < 2; ++a) {
    for (int b = 0; b < 2; ++b) {
      const __m128d w_ab = _mm_set1_pd(wab[a][b]);
      for (int c = 0; c < 2; ++c) {
        const __m128d w = _mm_mul_pd(w_ab, _mm_set_pd(wc_second[c], wc_first[c]));
        const double* p = table[base + a * kStrideR + b * kStrideG + c];
        x = _mm_add_pd(x, _mm_mul_pd(w, _mm_set1_pd(p[0])));
        y = _mm_add_pd(y, _mm_mul_pd(w, _mm_set1_pd(p[1])));
        z = _mm_add_pd(z, _mm_mul_pd(w, _mm_set1_pd(p[2])));
      }
    }
  }
  _mm_storel_pd(&first[0], x);
  _mm_storeh_pd(&second[0], x);
  _mm_storel_pd(&first[1], y);
  _mm_storeh_pd(&second[1], y);
  _mm_storel_pd(&first[2], z);
  _mm_storeh_pd(&second[2], z);
}
#endif

// The weights of the first two axes' corners, wab[a][b] = w_a * w_b, which every blend of the
// cell takes times the third axis's weight.
inline void CornerWeights(const AxisPosition& first, const AxisPosition& second, double wab[2][2]) {
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 2; ++b) wab[a][b] = first.w[a] * second.w[b];
}

// The blend at three positions already moved into their cells.
inline void Blend(Table table, const AxisPosition p[3], double colour[3]) {
  double wab[2][2];
  CornerWeights(p[0], p[1], wab);
  BlendCorners(table, lutcore::node_index(p[0].cell, p[1].cell, p[2].cell), wab, p[2].w, colour);
}

// fmin and fmax as the C library defines them (a not-a-number argument yields the other one),
// written out so that the compiler keeps them inline.
inline double Fmin(double x, double y) {
  if (std::isnan(x)) return y;
  if (std::isnan(y)) return x;
  return x < y ? x : y;
}
inline double Fmax(double x, double y) {
  if (std::isnan(x)) return y;
  if (std::isnan(y)) return x;
  return x > y ? x : y;
}

}  // namespace quadrell::search
