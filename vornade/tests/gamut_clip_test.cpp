#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "gamut_clip.h"

namespace {

using vornade::Chromaticity;
using vornade::clip_to_gamut;
using vornade::DisplayGamut;

const DisplayGamut kDisplay{{0.68, 0.31}, {0.25, 0.68}, {0.15, 0.05}, {0.31, 0.33}};

double cross(Chromaticity o, Chromaticity a, Chromaticity b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// On the closed segment from a to b.
bool on_segment(Chromaticity p, Chromaticity a, Chromaticity b) {
  const double len = std::hypot(b.x - a.x, b.y - a.y);
  const double t = ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / (len * len);
  return std::abs(cross(a, b, p)) / len < 1e-12 && t >= -1e-12 && t <= 1 + 1e-12;
}

bool inside(Chromaticity p) {
  const auto& d = kDisplay;
  return cross(d.red, d.green, p) >= 0 && cross(d.green, d.blue, p) >= 0 &&
         cross(d.blue, d.red, p) >= 0;
}

TEST(GamutClip, PointsInsideStay) {
  for (Chromaticity p : {Chromaticity{0.64, 0.33}, Chromaticity{0.3, 0.6}, Chromaticity{0.2, 0.1}}) {
    const auto q = clip_to_gamut(kDisplay, p);
    EXPECT_EQ(q.x, p.x);
    EXPECT_EQ(q.y, p.y);
  }
}

// Every outside point, beside an edge or beyond a corner, lands where the line from the
// display white through it leaves the triangle: on that line and on the triangle's boundary.
TEST(GamutClip, OutsidePointsLandOnTheBoundaryOnTheLineFromWhite) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> coord(-0.1, 0.9);
  int beyond_corner = 0;
  for (int i = 0; i < 5000; ++i) {
    const Chromaticity p{coord(rng), coord(rng)};
    if (inside(p)) continue;
    const auto& d = kDisplay;
    const int outside_edges = (cross(d.red, d.green, p) < 0) + (cross(d.green, d.blue, p) < 0) +
                              (cross(d.blue, d.red, p) < 0);
    beyond_corner += outside_edges == 2;
    const Chromaticity q = clip_to_gamut(kDisplay, p);
    const bool on_boundary = on_segment(q, d.red, d.green) || on_segment(q, d.green, d.blue) ||
                             on_segment(q, d.blue, d.red);
    ASSERT_TRUE(on_boundary) << p.x << "," << p.y;
    ASSERT_TRUE(on_segment(q, d.white, p)) << p.x << "," << p.y;
  }
  EXPECT_GT(beyond_corner, 100);  // the corner regions were really visited
}

TEST(GamutClip, RedBeyondTheRedCornerUsesTheEdgeTheLineCrosses) {
  // Beyond the red corner but below the line from white through red: the line from white
  // leaves through blue-red, not red-green.
  const Chromaticity p{0.75, 0.25};
  const Chromaticity q = clip_to_gamut(kDisplay, p);
  EXPECT_TRUE(on_segment(q, kDisplay.blue, kDisplay.red));
  EXPECT_FALSE(on_segment(q, kDisplay.red, kDisplay.green));
}

}  // namespace
