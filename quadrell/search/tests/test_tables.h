#pragma once
// Small 17^3 colour tables for the kernel tests, built from a function of the node.
#include <memory>

#include "lutcore/grid17.h"
#include "search_types.h"

namespace quadrell::search::testing {

using TableStore = std::unique_ptr<double[][3]>;

// colour(i, j, k, out) gives the colour of node (i, j, k).
template <class Colour>
TableStore MakeTable(Colour colour) {
  TableStore table = std::make_unique<double[][3]>(lutcore::kNodes);
  for (int n = 0; n < lutcore::kNodes; ++n) {
    const auto l = lutcore::node_levels(n);
    colour(l.r, l.g, l.b, table[n]);
  }
  return table;
}

// Axis-aligned cells of edge `scale`: node (i, j, k) at scale * (i, j, k).
inline TableStore ScaledIdentity(double scale) {
  return MakeTable([scale](int i, int j, int k, double* c) {
    c[0] = scale * i;
    c[1] = scale * j;
    c[2] = scale * k;
  });
}

// Curved, with distinct colours everywhere, so that a wrong corner or weight shows.
inline TableStore Curved() {
  return MakeTable([](int i, int j, int k, double* c) {
    c[0] = i * i + 3.0 * j + 0.5 * k;
    c[1] = 0.5 * j * j + k + i;
    c[2] = 1.0 * k * k + i * j + 2.0;
  });
}

inline const double* At(const TableStore& table, int i, int j, int k) {
  return table[lutcore::node_index(i, j, k)];
}

}  // namespace quadrell::search::testing
