#include "white_gains.h"

#include <algorithm>

#include "base3d.h"
#include "lutcore/grid17.h"

namespace vornade {
namespace {

struct Candidate {
  double distance = 1000.0;
  int node = -1;
};

struct Chroma {
  double x, y;
};

bool chromaticity(const Xyz& xyz, Chroma* c) {
  const double sum = xyz[0] + xyz[1] + xyz[2];
  if (!(sum > 0.0)) return false;
  *c = {xyz[0] / sum, xyz[1] / sum};
  return true;
}

double distance2(Chroma t, Chroma c) { return (t.x - c.x) * (t.x - c.x) + (t.y - c.y) * (t.y - c.y); }

// The three shell entries (a level at 16) nearest to the target, nearest first.
void three_nearest_shell_entries(const Base3DTable& base3d, Chroma target, Candidate (&kept)[3]) {
  const auto& table = base3d.node;
  for (int n = 0; n < lutcore::kNodes; ++n) {
    const lutcore::Levels l = lutcore::node_levels(n);
    if (l.r != 16 && l.g != 16 && l.b != 16) continue;
    Chroma c{};
    if (!chromaticity({table[n][0], table[n][1], table[n][2]}, &c)) continue;
    const double d = distance2(target, c);
    if (!(d < kept[2].distance)) continue;
    int at = 0;
    while (kept[at].distance < d) ++at;
    for (int i = 2; i > at; --i) kept[i] = kept[i - 1];
    kept[at] = {d, n};
  }
}

int entry_code(int level) { return 256 * level - 1; }

}  // namespace

Gains FindWhiteGains(const Base3DTable& base3d, int white_x, int white_y) {
  const Chroma target{white_x / 4096.0, white_y / 4096.0};
  Candidate kept[3];
  three_nearest_shell_entries(base3d, target, kept);
  if (kept[0].node < 0) return {1.0, 1.0, 1.0};

  // The box spans, per channel, the codes of the kept entries.
  int lo[3] = {4095, 4095, 4095}, hi[3] = {-1, -1, -1};
  for (const Candidate& k : kept) {
    if (k.node < 0) continue;
    const lutcore::Levels l = lutcore::node_levels(k.node);
    const int codes[3] = {entry_code(l.r), entry_code(l.g), entry_code(l.b)};
    for (int c = 0; c < 3; ++c) lo[c] = std::min(lo[c], codes[c]), hi[c] = std::max(hi[c], codes[c]);
  }

  const lutcore::Levels nearest = lutcore::node_levels(kept[0].node);
  double best[3] = {double(nearest.r), double(nearest.g), double(nearest.b)};
  double best_distance = kept[0].distance;
  const auto consider = [&](int r, int g, int b) {
    Chroma c{};
    if (!chromaticity(LookupBase3D(base3d, r, g, b), &c)) return;
    const double d = distance2(target, c);
    if (d < best_distance) {
      best_distance = d;
      best[0] = r, best[1] = g, best[2] = b;
    }
  };
  // Red outermost, blue innermost; only triples with a channel at full drive count, so a
  // row whose red and green are both below 4095 has a single candidate, blue at 4095.
  for (int r = lo[0]; r <= hi[0]; ++r) {
    for (int g = lo[1]; g <= hi[1]; ++g) {
      if (r == 4095 || g == 4095) {
        for (int b = lo[2]; b <= hi[2]; ++b) consider(r, g, b);
      } else if (hi[2] == 4095) {
        consider(r, g, 4095);
      }
    }
  }
  const double m = std::max({-100.0, best[0], best[1], best[2]});
  return {best[0] / m, best[1] / m, best[2] / m};
}

}  // namespace vornade
