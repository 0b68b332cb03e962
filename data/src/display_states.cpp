#include "display_states.h"

#include <cmath>

#include "lutcore/grid17.h"
#include "sim/model_white_balance.h"

namespace datagen {

using lutcore::Chromaticity;
using lutcore::Xyz;

namespace {

constexpr double kMaxCode = lutcore::kMaxCode;
constexpr Chromaticity kD65{0.3127, 0.3290};
constexpr double kFactoryGamma = 2.2;
constexpr int kBisections = 50;  // far below a thousandth of a code

sim::VirtualPanel balanced_to(const sim::PanelParams& unit, const white_balance::GreyRamp& ramp) {
  sim::MeasurementNoise no_noise;
  const white_balance::WhiteBalanceResult balance = sim::balance_white(unit, ramp, no_noise);
  sim::VirtualPanel display;
  display.params = unit;
  display.luts.white_balance = balance.table;
  display.backlight = balance.backlight;
  return display;
}

}  // namespace

sim::VirtualPanel factory_display(const sim::PanelParams& unit) {
  // Asked for a D65 white twice as bright as the panel's own full white, which no panel of the
  // type shows, the procedure lowers it to the brightest D65 white at full backlight.
  sim::VirtualPanel bare;
  bare.params = unit;
  const double full = sim::measure(bare, {kMaxCode, kMaxCode, kMaxCode}).Y;
  const Xyz white = lutcore::xyz_from_chromaticity(kD65, 2.0 * full);
  white_balance::GreyRamp ramp;
  for (int k = 0; k < white_balance::kGreyLevels; ++k) {
    ramp[k] = std::pow(k / (white_balance::kGreyLevels - 1.0), kFactoryGamma) * white;
  }
  return balanced_to(unit, ramp);
}

sim::VirtualPanel balanced_display(const sim::PanelParams& unit, const std::vector<Xyz>& target_table) {
  return balanced_to(unit, white_balance::grey_ramp_of(target_table));
}

DriveRange drive_range(const sim::VirtualPanel& display) {
  DriveRange range;
  range.backlight = display.backlight;
  if (display.luts.white_balance.empty()) return range;
  for (int c = 0; c < 3; ++c) range.max_drive[c] = display.luts.white_balance.back()[c] / kMaxCode;
  return range;
}

double table_input_for(const std::vector<sim::LutEntry>& table, int channel, double drive) {
  const double code = drive * kMaxCode;
  double lo = 0.0, hi = kMaxCode;
  for (int i = 0; i < kBisections; ++i) {
    const double mid = 0.5 * (lo + hi);
    (sim::apply_lut1d(table, channel, mid) < code ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

}  // namespace datagen
