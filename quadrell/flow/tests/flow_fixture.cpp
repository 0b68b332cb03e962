/*
 * Samples simple display models into the tables and files the tests feed to the generator. Colours
 * come from display_xyz alone: grid_table evaluates it at the grid nodes and test_colours copies
 * rows out of that grid, so the two agree exactly at shared nodes.
 */
#include "flow_fixture.h"

#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "lutcore/grid17.h"

namespace flowtest {

Display reference_display() {
  return {{2.2, 2.2, 2.2},
          {{74.2, 64.4, 32.5}, {38.2, 128.8, 13.0}, {3.5, 21.5, 171.1}},
          {0.20, 0.21, 0.23}};
}

Display measured_display() {
  return {{2.35, 2.1, 2.25},
          {{70.0, 60.1, 36.0}, {36.5, 121.0, 15.5}, {4.1, 19.0, 180.3}},
          {0.31, 0.33, 0.40}};
}

// The Y row sums to 31.9 + 107.3 + 10.8 = 150, which is the white luminance because black is 0.
Display target_display() {
  return {{2.4, 2.4, 2.4},
          {{61.8, 53.6, 27.1}, {31.9, 107.3, 10.8}, {2.9, 17.9, 142.6}},
          {0.0, 0.0, 0.0}};
}

void display_xyz(const Display& d, double r, double g, double b, double out[3]) {
  // Code 4095 gives drive 1 and code 0 gives drive 0. Codes must not be negative, since pow would
  // then return NaN for these fractional exponents.
  const double drive[3] = {std::pow(r / 4095.0, d.gamma[0]), std::pow(g / 4095.0, d.gamma[1]),
                           std::pow(b / 4095.0, d.gamma[2])};
  for (int row = 0; row < 3; ++row) {
    out[row] = d.black[row];
    for (int c = 0; c < 3; ++c) out[row] += d.primaries[row][c] * drive[c];
  }
}

Table grid_table(const Display& d) {
  Table t(3 * lutcore::kNodes);
  for (int n = 0; n < lutcore::kNodes; ++n) {
    const lutcore::Levels l = lutcore::node_levels(n);
    display_xyz(d, lutcore::level_code(l.r), lutcore::level_code(l.g), lutcore::level_code(l.b),
                &t[3 * n]);
  }
  return t;
}

Table test_colours(const Display& d) {
  const Table grid = grid_table(d);
  Table t(3 * lutcore::kTestColours);
  for (int e = 0; e < lutcore::kTestColours; ++e) {
    // Entry 124, the last, is the white at node 4912.
    const int n = lutcore::test_colour_node(e);
    for (int c = 0; c < 3; ++c) t[3 * e + c] = grid[3 * n + c];
  }
  return t;
}

Lut identity_lut() {
  Lut lut(3 * lutcore::kNodes);
  for (int n = 0; n < lutcore::kNodes; ++n) {
    const lutcore::Levels l = lutcore::node_levels(n);
    lut[3 * n] = static_cast<uint16_t>(lutcore::level_code(l.r));
    lut[3 * n + 1] = static_cast<uint16_t>(lutcore::level_code(l.g));
    lut[3 * n + 2] = static_cast<uint16_t>(lutcore::level_code(l.b));
  }
  return lut;
}

std::string base3d_text(const Table& t) {
  std::string text;
  char line[128];
  for (size_t n = 0; n < t.size() / 3; ++n) {
    // 17 significant digits let a double be read back unchanged; the longest line takes 76 bytes
    // with its terminator, so it fits.
    std::snprintf(line, sizeof line, "%.17g,%.17g,%.17g\n", t[3 * n], t[3 * n + 1], t[3 * n + 2]);
    text += line;
  }
  return text;
}

}  // namespace flowtest
