#pragma once
// Setting the display's white-balance table as a front end does it with an instrument.
//
// The procedure shows drive triples on the display (every LUT stage at identity) and reads
// them with the instrument, through WhiteBalanceDevices; it never looks at a model of the
// display. The devices are the unit's model for vpanel and the data folder, and the display and
// the instrument of a calibration run on either road, so one procedure serves all. It first
// fits a model of the panel's channels from 13 readings at full backlight (black, white, each
// channel alone, 8 greys: src/channel_model.h), sets the backlight so that the target white is
// just within reach (below), computes by the model the drives of the 17 grey levels, and of
// more levels near black where the drives bend fastest, joins them with monotone cubic curves
// into the 1024-entry table, and checks the 17 greys through it. The greys are then corrected
// by the model's slope: once all of them, each change smoothed with the neighbouring levels' (a
// reading's noise varies from level to level, the model's error slowly), all read again, then
// greys still more than 0.2 dE*ab off alone, in up to two rounds and 10 readings: 57 readings at
// most.
//
// Settled choices:
// - The backlight carries the luminance. A target white that the panel shows with room to spare
//   is reached by dimming the backlight (everything the panel emits, black included, scales
//   with it) until the brightest white of the target's colour is 2 % above the target, rather
//   than by lowering the drives: the table then spans nearly the whole digital range, the
//   panel's black stays as far below the white as at full light, and the drives follow the
//   curves they follow at full light, which the panel type's reference model describes.
//   2 % keeps the white's drives off their limit (the corrections need room on both sides)
//   and covers many times the instrument's repeatability (0.1 %) in the reading of the
//   brightest white; it costs the saturated colours 2 % of luminance. The level is rounded up
//   to a step of the display's brightness control (WhiteBalanceDevices::backlight_steps).
// - Black (level 0) stays at drive 0: the darkest the panel shows. A target black below the
//   panel's own black cannot be shown; raising the drives would only lift and tint it.
// - A level whose target the panel cannot show (darker than its black, or a colour outside its
//   gamut) gets the drives of its channels' light held to 0..1, and is reported as not
//   reached; below the darkest level shown the drives fall in proportion to black.
// - A target white brighter than the panel can show in the target's colour at full backlight
//   is lowered to the brightest white of that colour (a small margin below it) and the whole
//   ramp with it, so the white point and the tone curve are kept. A white whose colour the
//   panel cannot show at all is moved towards the panel's own white to the last colour it
//   shows (then dimmed or lowered as needed). Both are reported, with the ramp balanced to.
#include <array>
#include <string>
#include <vector>

#include "lutcore/colour.h"
#include "lutcore/patch_codes.h"

namespace white_balance {

using lutcore::CodeTriple;
using lutcore::LutEntry;

inline constexpr int kGreyLevels = 17;

// Target colour of grey node (k, k, k), k = 0..16, in cd/m2; level 16 is the white.
using GreyRamp = std::array<lutcore::Xyz, kGreyLevels>;

// The grey nodes of a 4913-entry target table in 17-grid order.
GreyRamp grey_ramp_of(const std::vector<lutcore::Xyz>& target_table);

// False with a reason when the ramp cannot be balanced to: its white must have positive,
// finite X, Y and Z, and every value must be finite.
bool check_grey_ramp(const GreyRamp& ramp, std::string* error);

// A grey level counts as reached when the procedure measured it this close to its target.
inline constexpr double kReachedDeltaE = 0.5;

struct WhiteBalanceResult {
  std::vector<LutEntry> table;  // 1024 entries, entry j for input code j * 4095 / 1023
  double backlight = 1.0;       // the backlight level the table was found at, 0..1
  // The ramp balanced to: the target, or the target with its white lowered or its colour
  // clipped to what the panel shows.
  GreyRamp ramp{};
  bool white_lowered = false;         // the target white was brighter than the panel shows
  bool white_colour_clipped = false;  // the panel cannot show the target white's colour
  // Each grey level measured through the table, dE*ab against `ramp` relative to its white, and
  // whether that is within kReachedDeltaE. A level not corrected in the last round keeps the
  // reading of the round before: its drives did not change.
  std::array<double, kGreyLevels> delta_e{};
  std::array<bool, kGreyLevels> reached{};
  int measurements = 0;  // every patch read, the check through the table included
};

// The display the procedure balances and the instrument it reads, as the procedure sees them.
// Whatever a call fails with (an exception) ends the procedure and reaches its caller.
class WhiteBalanceDevices {
 public:
  virtual ~WhiteBalanceDevices() = default;
  // The colour the display shows for a patch of drive codes (each 0..4095), with every LUT
  // stage at identity and through the white-balance table loaded last (none at first).
  virtual lutcore::Xyz read_patch(const CodeTriple& codes) = 0;
  // The equal steps of the display's brightness control over the backlight's range: the
  // levels it can set are k / backlight_steps(), k = 1 .. backlight_steps().
  virtual int backlight_steps() const = 0;
  // Sets the backlight to one of those levels.
  virtual void set_backlight(double level) = 0;
  // Gives the display the finished table (1024 entries); the grey check is read through it.
  virtual void load_white_balance(const std::vector<LutEntry>& table) = 0;
};

// Balances the display to the grey ramp. The ramp must pass check_grey_ramp, and the devices
// must offer at least one backlight step (std::invalid_argument otherwise).
WhiteBalanceResult balance_white(WhiteBalanceDevices& devices, const GreyRamp& target);

// What a balance reached, one line each, as vpanel and the calibration run print it: the white
// balanced to, the backlight, a target white lowered or moved to a colour the panel shows, and
// the largest dE*ab of grey levels 1..16 through the table (or the levels it cannot show).
std::vector<std::string> white_balance_account(const GreyRamp& target, const WhiteBalanceResult& result);

}  // namespace white_balance
