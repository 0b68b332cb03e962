#include <gtest/gtest.h>

#include <cstring>

#include "sim/panel_model.h"

namespace {

using lutcore::Chromaticity;
using lutcore::Xyz;

Xyz emission(const sim::PanelParams& panel, double r, double g, double b) {
  const double v[3] = {r, g, b};
  return sim::panel_emission(panel, v);
}

bool same_params(const sim::PanelParams& a, const sim::PanelParams& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(PanelModel, EachChannelRisesStrictlyFromBlackToFullDrive) {
  // Every channel is swept with the others off and with the others at full drive (crosstalk
  // then pulls it up from the start), on the nominal panel and on some units.
  for (const uint32_t unit : {0u, 1u, 2u, 17u, 1234u}) {
    const sim::PanelParams panel = sim::unit_panel(unit);
    for (int channel = 0; channel < 3; ++channel) {
      for (const double others : {0.0, 1.0}) {
        double previous = -1.0;
        for (int step = 0; step <= 256; ++step) {
          double v[3] = {others, others, others};
          v[channel] = step / 256.0;
          const double y = sim::panel_emission(panel, v).Y;
          ASSERT_GT(y, previous) << "unit " << unit << " channel " << channel << " step " << step;
          previous = y;
        }
      }
    }
  }
}

TEST(PanelModel, ToneResponseRunsFromZeroToOne) {
  for (const uint32_t unit : {0u, 3u}) {
    for (const sim::ToneResponse& tone : sim::unit_panel(unit).tone) {
      EXPECT_NEAR(sim::tone_response(tone, 0.0), 0.0, 1e-15);
      EXPECT_NEAR(sim::tone_response(tone, 1.0), 1.0, 1e-15);
      EXPECT_LT(sim::tone_response(tone, 0.5), 0.5);  // a display tone curve, not linear
    }
  }
}

TEST(PanelModel, BlackAndWhiteAreTheNominalPanelsOwn) {
  const sim::PanelParams panel = sim::nominal_panel();
  const Xyz black = emission(panel, 0, 0, 0);
  const Xyz white = emission(panel, 1, 1, 1);
  EXPECT_NEAR(black.Y, 0.45, 1e-12);
  EXPECT_NEAR(white.Y, 760.0, 1e-9);
  const Chromaticity w = lutcore::chromaticity_of(white);
  EXPECT_NEAR(w.x, 0.2990, 1e-12);
  EXPECT_NEAR(w.y, 0.3150, 1e-12);
  // Drives outside 0..1 are limited.
  const Xyz over = emission(panel, 1.5, 2.0, 7.0);
  EXPECT_EQ(over.Y, white.Y);
}

TEST(PanelModel, ChannelsAreNotAdditive) {
  const sim::PanelParams panel = sim::nominal_panel();
  const Xyz black = emission(panel, 0, 0, 0);
  const Xyz red = emission(panel, 0.5, 0, 0);
  const Xyz green = emission(panel, 0, 1, 0);
  const Xyz both = emission(panel, 0.5, 1, 0);
  const double additive = red.Y + green.Y - black.Y;
  EXPECT_GT(both.Y, additive * 1.005);  // green's drive pulls half-driven red up
}

TEST(PanelModel, UnitsComeFromTheirSeed) {
  EXPECT_TRUE(same_params(sim::unit_panel(0), sim::nominal_panel()));
  EXPECT_TRUE(same_params(sim::unit_panel(42), sim::unit_panel(42)));
  EXPECT_FALSE(same_params(sim::unit_panel(42), sim::unit_panel(43)));
  EXPECT_FALSE(same_params(sim::unit_panel(1), sim::nominal_panel()));

  // The deviation is small: white within a few percent and 0.01 in chromaticity.
  const Xyz nominal_white = emission(sim::nominal_panel(), 1, 1, 1);
  for (uint32_t unit = 1; unit <= 50; ++unit) {
    const Xyz white = emission(sim::unit_panel(unit), 1, 1, 1);
    EXPECT_NEAR(white.Y / nominal_white.Y, 1.0, 0.06) << unit;
    EXPECT_NEAR(lutcore::chromaticity_of(white).x, 0.2990, 0.01) << unit;
    EXPECT_NEAR(lutcore::chromaticity_of(white).y, 0.3150, 0.01) << unit;
  }
}

}  // namespace
