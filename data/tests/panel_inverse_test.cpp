#include <gtest/gtest.h>

#include <algorithm>

#include "display_states.h"
#include "lutcore/cielab.h"
#include "lutcore/colour_spaces.h"
#include "panel_inverse.h"
#include "targets.h"

namespace {

using lutcore::Xyz;

const lutcore::StandardSpace& space(int number) { return lutcore::standard_spaces()[number - 1]; }

TEST(PanelInverse, MeetsColoursThePanelCanShow) {
  const sim::PanelParams panel = sim::unit_panel(3);
  const Xyz white = datagen::space_white(space(4));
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
  const lutcore::StandardSpace& bt2020 = space(1);
  const Xyz target = datagen::target_table(bt2020)[272];  // node (0, 16, 0)
  const Xyz white = datagen::space_white(bt2020);
  const datagen::PanelInversion inv = datagen::invert_panel(panel, target, white);
  EXPECT_GT(inv.delta_e, 5.0);
  for (const double d : inv.drive) {
    EXPECT_GE(d, 0.0);
    EXPECT_LE(d, 1.0);
  }
  EXPECT_EQ(inv.drive[1], 1.0);
  const double green_only[3] = {0, 1, 0};
  EXPECT_LE(inv.delta_e, lutcore::delta_e_ab(sim::panel_emission(panel, green_only), target, white));
  EXPECT_NEAR(inv.delta_e, lutcore::delta_e_ab(inv.shown, target, white), 1e-9);
}

TEST(PanelInverse, EveryUnitReachesEveryStandardWhiteWithRoomToSpare) {
  // The white of each standard space at its reference luminance is met by every unit without
  // driving any channel beyond 95 %: the margin that white balancing needs.
  for (uint32_t unit = 0; unit <= 30; ++unit) {
    const sim::PanelParams panel = sim::unit_panel(unit);
    for (const lutcore::StandardSpace& s : lutcore::standard_spaces()) {
      const Xyz white = datagen::space_white(s);
      const datagen::PanelInversion inv = datagen::invert_panel(panel, white, white);
      EXPECT_LT(inv.delta_e, 1e-4) << s.name << " unit " << unit;
      for (const double d : inv.drive) EXPECT_LT(d, 0.95) << s.name << " unit " << unit;
    }
  }
}

TEST(PanelInverse, ADisplaysRangeNarrowsWhatItShows) {
  const sim::PanelParams panel = sim::unit_panel(2);
  const Xyz white = datagen::space_white(space(4));
  const double v[3] = {0.4, 0.95, 0.2};
  const Xyz native = sim::panel_emission(panel, v);

  // At half the backlight the same drives show half the colour, and the inversion finds them.
  datagen::DriveRange dimmed;
  dimmed.backlight = 0.5;
  const datagen::PanelInversion half = datagen::invert_panel(panel, 0.5 * native, white, dimmed);
  EXPECT_LT(half.delta_e, 1e-4);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(half.drive[c], v[c], 1e-4) << c;

  // A table that tops green out at 0.9 cannot show that green: the nearest colour keeps it at
  // its limit.
  datagen::DriveRange capped;
  capped.max_drive[1] = 0.9;
  const datagen::PanelInversion short_of = datagen::invert_panel(panel, native, white, capped);
  EXPECT_GT(short_of.delta_e, 0.5);
  EXPECT_EQ(short_of.drive[1], 0.9);
  EXPECT_NEAR(short_of.delta_e, lutcore::delta_e_ab(short_of.shown, native, white), 1e-9);
}

TEST(DisplayStates, TableInputsGiveTheirDrivesBack) {
  // The nominal panel as the factory leaves it: a monotone table rising from 0, largest drives
  // below full except on the channel that limits its D65 white.
  const sim::VirtualPanel factory = datagen::factory_display(sim::nominal_panel());
  EXPECT_EQ(factory.backlight, 1.0);
  const datagen::DriveRange range = datagen::drive_range(factory);
  EXPECT_GT(*std::max_element(range.max_drive, range.max_drive + 3), 0.99);
  EXPECT_LT(*std::min_element(range.max_drive, range.max_drive + 3), 0.95);
  for (int c = 0; c < 3; ++c) {
    for (const double code : {0.0, 1.0, 700.5, 2048.0, 4000.0, 4095.0}) {
      const double drive = sim::apply_lut1d(factory.luts.white_balance, c, code) / 4095.0;
      const double back = datagen::table_input_for(factory.luts.white_balance, c, drive);
      EXPECT_NEAR(sim::apply_lut1d(factory.luts.white_balance, c, back) / 4095.0, drive, 1e-9) << c << " " << code;
      EXPECT_NEAR(back, code, 4.0) << c << " " << code;  // within a step of the table where it is flat
    }
    EXPECT_NEAR(datagen::table_input_for(factory.luts.white_balance, c, 1.0), 4095.0, 1e-6);  // beyond: the end
  }
}

}  // namespace
