#include "gamut_clip.h"

#include <cmath>

#include "base3d.h"
#include "lutcore/grid17.h"

namespace vornade {
namespace {

Chromaticity operator-(Chromaticity a, Chromaticity b) { return {a.x - b.x, a.y - b.y}; }

double cross(Chromaticity u, Chromaticity v) { return u.x * v.y - u.y * v.x; }

// p lies on the outer side of the edge from a to b (the triangle runs red, green, blue).
bool outside(Chromaticity p, Chromaticity a, Chromaticity b) {
  return (p.x - a.x) * (b.y - a.y) - (p.y - a.y) * (b.x - a.x) > 0;
}

bool chromaticity_of(const Base3DTable& base3d, int node, Chromaticity* c) {
  const double* xyz = base3d.node[node];
  const double sum = xyz[0] + xyz[1] + xyz[2];
  if (!(sum > 0.0)) return false;
  *c = {xyz[0] / sum, xyz[1] / sum};
  return true;
}

}  // namespace

bool display_gamut_from_base3d(const Base3DTable& base3d, DisplayGamut* gamut) {
  using lutcore::node_index;
  return chromaticity_of(base3d, node_index(16, 0, 0), &gamut->red) &&
         chromaticity_of(base3d, node_index(0, 16, 0), &gamut->green) &&
         chromaticity_of(base3d, node_index(0, 0, 16), &gamut->blue) &&
         chromaticity_of(base3d, node_index(16, 16, 16), &gamut->white);
}

Chromaticity clip_to_gamut(const DisplayGamut& gamut, Chromaticity p) {
  const Chromaticity R = gamut.red, G = gamut.green, B = gamut.blue, W = gamut.white;
  const bool out_rg = outside(p, R, G);
  const bool out_gb = outside(p, G, B);
  const bool out_br = outside(p, B, R);
  const int outside_count = out_rg + out_gb + out_br;
  if (outside_count == 0) return p;

  // The crossing edge, from corner a to corner b.
  Chromaticity a{}, b{};
  const auto take = [&](Chromaticity from, Chromaticity to) { a = from, b = to; };
  if (outside_count == 1) {
    if (out_rg) take(R, G);
    else if (out_gb) take(G, B);
    else take(B, R);
  } else {
    // Beyond the corner two edges share: the side of the line from white through that
    // corner decides which edge the line from white to p leaves through.
    const Chromaticity corner = !out_br ? G : (!out_rg ? B : R);
    const bool left = cross(p - W, corner - W) > 0;
    if (!out_br) left ? take(R, G) : take(G, B);        // beyond green
    else if (!out_rg) left ? take(G, B) : take(B, R);   // beyond blue
    else left ? take(B, R) : take(R, G);                // beyond red
  }
  const double denominator = cross(p - W, a - b);
  const double s = cross(p - W, a - W) / denominator;
  // A display white outside its own triangle leaves no meaningful crossing: keep p.
  if (denominator == 0.0 || !std::isfinite(s) || s < 0.0 || s > 1.0) return p;
  return {a.x + s * (b.x - a.x), a.y + s * (b.y - a.y)};
}

}  // namespace vornade
