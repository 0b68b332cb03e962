#include <gtest/gtest.h>

#include "panel_inverse.h"
#include "standard_spaces.h"
#include "targets.h"

namespace {

const datagen::StandardSpace& space(int number) { return datagen::standard_spaces()[number - 1]; }

TEST(PanelInverse, MeetsColoursThePanelCanShow) {
  const sim::PanelParams panel = sim::unit_panel(3);
  const sim::Xyz white = datagen::space_white(space(4));
  for (const double drive : {0.05, 0.3, 0.77}) {
    const double v[3] = {drive, 0.6 * drive, 1.0 - drive};
    const datagen::PanelInversion inv = datagen::invert_panel(panel, sim::panel_emission(panel, v), white);
    EXPECT_LT(inv.delta_e, 1e-4) << drive;
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(inv.drive[c], v[c], 1e-4) << drive;
  }
}

TEST(PanelInverse, ClipsColoursOutsideThePanelToItsNearest) {
  // Full BT.2020 green lies far outside the panel's gamut; the answer stays in the drive box,
  // keeps green at full drive and is no worse than the panel's own green.
  const sim::PanelParams panel = sim::nominal_panel();
  const datagen::StandardSpace& bt2020 = space(1);
  const sim::Xyz target = datagen::target_table(bt2020)[272];  // node (0, 16, 0)
  const sim::Xyz white = datagen::space_white(bt2020);
  const datagen::PanelInversion inv = datagen::invert_panel(panel, target, white);
  EXPECT_GT(inv.delta_e, 5.0);
  for (const double d : inv.drive) {
    EXPECT_GE(d, 0.0);
    EXPECT_LE(d, 1.0);
  }
  EXPECT_EQ(inv.drive[1], 1.0);
  const double green_only[3] = {0, 1, 0};
  EXPECT_LE(inv.delta_e, sim::delta_e_ab(sim::panel_emission(panel, green_only), target, white));
  EXPECT_NEAR(inv.delta_e, sim::delta_e_ab(inv.shown, target, white), 1e-9);
}

TEST(PanelInverse, EveryUnitReachesEveryStandardWhiteWithRoomToSpare) {
  // The white of each standard space at its reference luminance is met by every unit without
  // driving any channel beyond 95 %: the margin that white balancing needs.
  for (uint32_t unit = 0; unit <= 30; ++unit) {
    const sim::PanelParams panel = sim::unit_panel(unit);
    for (const datagen::StandardSpace& s : datagen::standard_spaces()) {
      const sim::Xyz white = datagen::space_white(s);
      const datagen::PanelInversion inv = datagen::invert_panel(panel, white, white);
      EXPECT_LT(inv.delta_e, 1e-4) << s.name << " unit " << unit;
      for (const double d : inv.drive) EXPECT_LT(d, 0.95) << s.name << " unit " << unit;
    }
  }
}

}  // namespace
