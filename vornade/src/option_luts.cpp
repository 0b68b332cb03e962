/*
 * Builds further 17-level LUTs from finished ones. Option LUTs copy a source and paint the nodes
 * with a high channel level in a marker colour. Derived LUTs convert each node's colour through a
 * matrix and sample the sRGB LUT at the result, one showing colours outside the gamut as grey and
 * the other clipping them.
 */
#include "option_luts.h"

#include <algorithm>
#include <cmath>

#include "lutcore/grid17.h"
#include "record_rows.h"

namespace vornade {
namespace {

using lutcore::kNodes;

constexpr uint16_t kYellow[3] = {4095, 4095, 0};
constexpr uint16_t kMagenta[3] = {4095, 0, 4095};

void copy_marking(const uint16_t (*source)[3], Lut target, const uint16_t marker[3],
                  bool (*marked)(const lutcore::Levels&)) {
  for (int n = 0; n < kNodes; ++n) {
    const bool mark = marked(lutcore::node_levels(n));
    for (int c = 0; c < 3; ++c) target[n][c] = mark ? marker[c] : source[n][c];
  }
}

bool at_edge(const lutcore::Levels& l) { return l.r == 16 || l.g == 16 || l.b == 16; }
// Levels run from 0 to 16, so this marks 17^3 - 13^3 = 2716 nodes, against 17^3 - 16^3 = 817 for
// at_edge.
bool high(const lutcore::Levels& l) { return l.r >= 13 || l.g >= 13 || l.b >= 13; }

struct DerivedConstants {
  double luma[3];
  double matrix[3][3];
};

// Luma weights of the source space and its matrix to BT.709 primaries, used as given.
constexpr DerivedConstants kBt2020 = {
    {0.262700212, 0.677998072, 0.059301716},
    {{1.660491002, -0.587641139, -0.072849863},
     {-0.124550475, 1.132899897, -0.008349423},
     {-0.018150763, -0.100578898, 1.118729661}}};
constexpr DerivedConstants kDciP3 = {
    {0.209491678, 0.721595254, 0.068913068},
    {{1.126966684, -0.198637156, 0.022010148},
     {-0.018409181, 1.059179476, 0.008121376},
     {-0.019551291, -0.078410924, 1.085882165}}};

// A code without constants yields null, which BuildDerivedLuts turns into -1 before it writes
// anything.
const DerivedConstants* derived_constants(int code) {
  switch (code) {
    case 11: case 17: case 18: case 21: return &kBt2020;
    case 13: case 23: return &kDciP3;
    default: return nullptr;
  }
}

// Clamping before adding one half keeps the top at 4095 once the cast truncates; 2047.5 becomes
// 2048.
uint16_t rounded_code(double value) {
  return static_cast<uint16_t>(std::clamp(value, 0.0, 4095.0) + 0.5);
}

}  // namespace

// Trilinear interpolation between the eight nodes around coords. Coordinates are in grid steps and
// must not be negative, as only the upper end is limited here. A coordinate of 2.25 weights level
// 2 by 0.75 and level 3 by 0.25.
void LookupLut17(const uint16_t (*lut)[3], const double coords[3], double out[3]) {
  int cell[3];
  double frac[3];
  for (int a = 0; a < 3; ++a) {
    const int i = static_cast<int>(coords[a]);
    if (i < 16) {
      cell[a] = i, frac[a] = coords[a] - i;
    } else {
      // At 16 the last cell is used with its full upper weight, since cell 16 would need a node at
      // level 17.
      cell[a] = 15, frac[a] = 1.0;
    }
  }
  out[0] = out[1] = out[2] = 0.0;
  for (int dr = 0; dr < 2; ++dr) {
    for (int dg = 0; dg < 2; ++dg) {
      for (int db = 0; db < 2; ++db) {
        const double w = (dr ? frac[0] : 1 - frac[0]) * (dg ? frac[1] : 1 - frac[1]) *
                         (db ? frac[2] : 1 - frac[2]);
        const uint16_t* node = lut[lutcore::node_index(cell[0] + dr, cell[1] + dg, cell[2] + db)];
        for (int c = 0; c < 3; ++c) out[c] += w * node[c];
      }
    }
  }
}

// Family 1 fills slots 0 to 9 and family 2 slots 10 and 11; another family writes nothing and
// returns -1.
int BuildOptionFamily(int family, const uint16_t (*source)[3], uint16_t* const opt_lut[16]) {
  if (family == 1) {
    copy_marking(source, lut(opt_lut[0]), kYellow, high);
    for (int i = 1; i <= 4; ++i) copy_marking(source, lut(opt_lut[i]), kYellow, at_edge);
    copy_marking(source, lut(opt_lut[5]), kMagenta, high);
    for (int i = 6; i <= 9; ++i) copy_marking(source, lut(opt_lut[i]), kMagenta, at_edge);
    return 0;
  }
  if (family == 2) {
    copy_marking(source, lut(opt_lut[10]), kYellow, at_edge);
    copy_marking(source, lut(opt_lut[11]), kMagenta, at_edge);
    return 0;
  }
  return -1;
}

// Every family but 1 gets 10 to 11, even an unknown one, so check the result of BuildOptionFamily
// first.
OptionRange option_family_range(int family) { return family == 1 ? OptionRange{0, 9} : OptionRange{10, 11}; }

// The outputs must not overlap srgb, because lookups for later nodes still read it while earlier
// nodes are being written.
int BuildDerivedLuts(int code, const uint16_t (*srgb)[3], uint16_t (*grey_lut)[3],
                     uint16_t (*clip_lut)[3]) {
  const DerivedConstants* k = derived_constants(code);
  if (k == nullptr) return -1;
  for (int n = 0; n < kNodes; ++n) {
    const lutcore::Levels l = lutcore::node_levels(n);
    const double s[3] = {l.r / 16.0, l.g / 16.0, l.b / 16.0};
    // Luma is taken from the encoded levels, not the linear ones. Full red with kBt2020 gives
    // 0.2627 * 4095, truncated to 1075.
    const double luma = std::min(
        4095.0, std::trunc((k->luma[0] * s[0] + k->luma[1] * s[1] + k->luma[2] * s[2]) * 4095));
    double linear[3];
    for (int c = 0; c < 3; ++c) linear[c] = std::pow(s[c], 2.2) * 4095;
    bool out_of_gamut = false;
    double encoded[3];
    for (int row = 0; row < 3; ++row) {
      double v = 0;
      for (int c = 0; c < 3; ++c) v += k->matrix[row][c] * linear[c];
      // The test has to precede the clamp, which would hide the overshoot: full red with kBt2020
      // reaches about 6800 in the first row.
      out_of_gamut = out_of_gamut || v > 4095 || v < 0;
      v = std::clamp(v, 0.0, 4095.0);
      // The exponent undoes the 2.2 power, and the factor 16 turns the result into a grid
      // coordinate.
      encoded[row] = 16 * std::pow(v / 4095, 0.454545454545);
    }
    double grey_coords[3], clip_coords[3];
    for (int c = 0; c < 3; ++c) {
      // One coordinate on all three axes samples the grey diagonal: luma 1075 lands at about 4.2.
      // The clipped lookup for that same red reads the corner (16, 0, 0).
      grey_coords[c] = out_of_gamut ? luma * 16 / 4095 : encoded[c];
      clip_coords[c] = std::clamp(encoded[c], 0.0, 16.0);
    }
    double grey[3], clipped[3];
    LookupLut17(srgb, grey_coords, grey);
    LookupLut17(srgb, clip_coords, clipped);
    for (int c = 0; c < 3; ++c) {
      grey_lut[n][c] = rounded_code(grey[c]);
      clip_lut[n][c] = rounded_code(clipped[c]);
    }
  }
  return 0;
}

}  // namespace vornade
