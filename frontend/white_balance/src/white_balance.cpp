#include "white_balance/white_balance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "drive_solver.h"
#include "lutcore/cielab.h"
#include "lutcore/grid17.h"
#include "lutcore/lut_image.h"
#include "monotone_curve.h"
#include "formats/backlight.h"
#include "platform/format.h"

namespace white_balance {

using platform::format;
using lutcore::Chromaticity;
using lutcore::Xyz;

namespace {

constexpr double kMaxCode = lutcore::kMaxCode;
constexpr int kWhiteLevel = kGreyLevels - 1;
constexpr double kWhiteMargin = 0.998;     // a lowered white stays this far below the limit
constexpr double kBacklightHeadroom = 1.02;  // brightest white / target white, backlight dimmed
constexpr int kClipBisections = 6;         // a clipped white colour lands within 1/64 of the way

// Input codes solved for: the 17 grid levels and, where the drives bend fastest (near black),
// every 64 codes up to level 2 and every 128 up to level 4.
constexpr std::array<double, 25> kSolveCodes = {
    0,    64,   128,  192,  256,  320,  384,  448,  512,  640,  768,  896,  1024,
    1280, 1536, 1792, 2048, 2304, 2560, 2816, 3072, 3328, 3584, 3840, 4095};

// Grid position 0..16 of an input code: level i at code 256 i, the last cell 255 codes wide.
double grid_position(double code) { return code < 3840.0 ? code / 256.0 : 15.0 + (code - 3840.0) / 255.0; }

// The target grey at any input code, between the ramp's levels per component along the power
// curve through the two neighbouring levels (exact for a pure power curve); below level 1
// along the curve of levels 1 and 2 when the target black is 0, else linearly.
Xyz target_at(const GreyRamp& ramp, double code) {
  const double p = grid_position(code);
  const int k = std::min(static_cast<int>(p), kGreyLevels - 2);
  if (p == k) return ramp[k];
  const double below[3] = {ramp[k].X, ramp[k].Y, ramp[k].Z};
  const double above[3] = {ramp[k + 1].X, ramp[k + 1].Y, ramp[k + 1].Z};
  const double one[3] = {ramp[1].X, ramp[1].Y, ramp[1].Z};
  const double two[3] = {ramp[2].X, ramp[2].Y, ramp[2].Z};
  double out[3];
  for (int c = 0; c < 3; ++c) {
    if (k >= 1 && below[c] > 0.0 && above[c] > 0.0) {
      out[c] = below[c] * std::pow(p / k, std::log(above[c] / below[c]) / std::log((k + 1.0) / k));
    } else if (k == 0 && below[c] == 0.0 && one[c] > 0.0 && two[c] > 0.0) {
      out[c] = one[c] * std::pow(p, std::log(two[c] / one[c]) / std::log(2.0));
    } else {
      out[c] = below[c] + (p - k) * (above[c] - below[c]);
    }
  }
  return {out[0], out[1], out[2]};
}

// Drives that show `target` (CIELAB against `white`).
Solution solve_grey(Instrument& instrument, const Xyz& target, const Xyz& white, const Drive& start) {
  return solve_drives(
      instrument, [&white](const Xyz& xyz) { return lab_vector(xyz, white); }, lab_vector(target, white), start);
}

// The brightest colour of the white's chromaticity: one channel at full drive, the other two
// matching the chromaticity (CIELAB against the white scaled to the measured luminance, so
// only a* and b* count). Tries the channels in order of falling drive at `start`; none when
// the panel cannot show the chromaticity at all.
std::optional<Solution> brightest_white(Instrument& instrument, const Xyz& white, const Drive& start) {
  const Observe chromaticity = [&white](const Xyz& xyz) {
    return xyz.Y > 0.0 ? lab_vector(xyz, (xyz.Y / white.Y) * white) : Vec3{0.0, 0.0, 0.0};
  };
  int order[3] = {0, 1, 2};
  std::stable_sort(order, order + 3, [&start](int a, int b) { return start[a] > start[b]; });
  for (const int full : order) {
    Drive from = start;
    from[full] = 1.0;
    std::array<bool, 3> fixed{false, false, false};
    fixed[full] = true;
    const Solution s = solve_drives(instrument, chromaticity, {100.0, 0.0, 0.0}, from, fixed);
    if (s.delta_e <= kReachedDeltaE) return s;
  }
  return std::nullopt;
}

// A white of chromaticity `c` with the luminance of `white`.
Xyz recoloured(const Xyz& white, const Chromaticity& c) { return xyz_from_chromaticity(c, white.Y); }

// Every level of the ramp moved to the colour of `white` by scaling X, Y and Z each by the
// ratio of the new white to the old: the greys of the old white become greys of the new one
// and the tone curve stays.
GreyRamp rescaled(const GreyRamp& ramp, const Xyz& white) {
  const Xyz& old = ramp[kWhiteLevel];
  GreyRamp out;
  for (int k = 0; k < kGreyLevels; ++k) {
    out[k] = {ramp[k].X * white.X / old.X, ramp[k].Y * white.Y / old.Y, ramp[k].Z * white.Z / old.Z};
  }
  return out;
}

// The backlight level, in `steps` steps of the control, at which the brightest white of the
// target's colour is kBacklightHeadroom times as bright as the target white (rounded up to the
// next step); 1 when the target is brighter than that.
double backlight_for(double white_luminance, double brightest_luminance, int steps) {
  const double level = kBacklightHeadroom * white_luminance / brightest_luminance;
  if (!(level < 1.0)) return 1.0;
  return std::ceil(level * steps) / steps;
}

// The drives from `brightest` that give `luminance` on a panel of tone curve 2.2: a start for
// the white's solve.
Drive scaled_towards(const Solution& brightest, double luminance) {
  Drive start = brightest.drive;
  for (double& d : start) d *= std::pow(luminance / brightest.colour.Y, 1 / 2.2);
  return start;
}

// Sets the backlight, fills result->ramp with the ramp the unit can show and returns the drives
// of its white. The colour of the white comes first: a colour the panel cannot show at all is
// moved towards the panel's own white, by bisection, to the last colour it still shows. Then
// its luminance: a white the panel shows with room to spare gets the backlight that leaves it
// kBacklightHeadroom below the brightest white of its colour, so that the white needs nearly
// the whole digital range, as it does at full light; a white brighter than that keeps the full
// backlight, and one brighter than the panel shows in its colour is lowered to the brightest of
// that colour (times kWhiteMargin).
Solution settle_white(Instrument& instrument, const GreyRamp& target, WhiteBalanceResult* result) {
  result->ramp = target;
  const Xyz wanted = target[kWhiteLevel];
  const Xyz full = instrument.read_drive({1.0, 1.0, 1.0});
  // Start from the drives that give the luminance on a panel of tone curve 2.2.
  const double guess = full.Y > 0.0 ? std::clamp(std::pow(wanted.Y / full.Y, 1 / 2.2), 0.0, 1.0) : 1.0;
  const Solution first = solve_grey(instrument, wanted, wanted, {guess, guess, guess});

  Xyz white = wanted;
  std::optional<Solution> brightest = brightest_white(instrument, white, first.drive);
  if (!brightest) {
    const Chromaticity native = chromaticity_of(full), asked = chromaticity_of(wanted);
    double shown = 0.0, not_shown = 1.0;  // fractions of the way from the panel's white
    brightest = Solution{{1.0, 1.0, 1.0}, full, {}, 0.0};
    for (int step = 0; step < kClipBisections; ++step) {
      const double t = 0.5 * (shown + not_shown);
      const Xyz candidate = recoloured(wanted, {native.x + t * (asked.x - native.x), native.y + t * (asked.y - native.y)});
      if (const std::optional<Solution> s = brightest_white(instrument, candidate, brightest->drive)) {
        shown = t;
        white = candidate;
        brightest = s;
      } else {
        not_shown = t;
      }
    }
    if (shown == 0.0) white = recoloured(wanted, native);
    result->white_colour_clipped = true;
  }

  const double backlight = backlight_for(white.Y, brightest->colour.Y, instrument.backlight_steps());
  if (backlight < 1.0) {
    instrument.set_backlight(backlight);
    result->backlight = backlight;
    if (result->white_colour_clipped) result->ramp = rescaled(target, white);
    return solve_grey(instrument, white, white, scaled_towards(*brightest, white.Y / backlight));
  }
  if (!result->white_colour_clipped && first.delta_e <= kReachedDeltaE) return first;
  const double scale = std::min(1.0, kWhiteMargin * brightest->colour.Y / white.Y);
  result->white_lowered = scale < 1.0;
  // Neither lowered nor clipped: a white within the headroom that the procedure did not reach;
  // the closest it came stays.
  if (!result->white_lowered && !result->white_colour_clipped) return first;
  result->ramp = rescaled(target, scale * white);
  return solve_grey(instrument, result->ramp[kWhiteLevel], result->ramp[kWhiteLevel],
                    scaled_towards(*brightest, scale * brightest->colour.Y));
}

// The table through the solved drives: per channel a monotone cubic through (input code,
// drive code) of the solved codes, sampled at the table's 1024 inputs.
std::vector<LutEntry> table_through(const std::vector<Drive>& drives) {
  std::vector<LutEntry> table(lutcore::kLut1DEntries);
  const std::vector<double> x(kSolveCodes.begin(), kSolveCodes.end());
  for (int c = 0; c < 3; ++c) {
    std::vector<double> y(drives.size());
    for (size_t i = 0; i < drives.size(); ++i) y[i] = drives[i][c] * kMaxCode;
    const MonotoneCurve curve = monotone_curve(x, y);
    for (int j = 0; j < lutcore::kLut1DEntries; ++j) {
      const double code = evaluate(curve, j * kMaxCode / (lutcore::kLut1DEntries - 1));
      table[j][c] = static_cast<uint16_t>(std::lround(std::clamp(code, 0.0, kMaxCode)));
    }
  }
  return table;
}

}  // namespace

GreyRamp grey_ramp_of(const std::vector<Xyz>& target_table) {
  if (target_table.size() != static_cast<size_t>(lutcore::kNodes)) {
    throw std::invalid_argument("a target table has 4913 entries, not " + std::to_string(target_table.size()));
  }
  GreyRamp ramp;
  for (int k = 0; k < kGreyLevels; ++k) ramp[k] = target_table[lutcore::node_index(k, k, k)];
  return ramp;
}

bool check_grey_ramp(const GreyRamp& ramp, std::string* error) {
  for (int k = 0; k < kGreyLevels; ++k) {
    const Xyz& c = ramp[k];
    if (!std::isfinite(c.X) || !std::isfinite(c.Y) || !std::isfinite(c.Z)) {
      *error = "the target of grey level " + std::to_string(k) + " is not a finite colour";
      return false;
    }
  }
  const Xyz& white = ramp[kWhiteLevel];
  if (!(white.X > 0.0 && white.Y > 0.0 && white.Z > 0.0)) {
    *error = "the target white (16, 16, 16) needs positive X, Y and Z";
    return false;
  }
  return true;
}

WhiteBalanceResult balance_white(WhiteBalanceDevices& devices, const GreyRamp& target) {
  std::string error;
  if (!check_grey_ramp(target, &error)) throw std::invalid_argument(error);
  if (devices.backlight_steps() < 1) throw std::invalid_argument("a brightness control needs at least one step");
  Instrument instrument(devices);
  WhiteBalanceResult result;

  const Solution white = settle_white(instrument, target, &result);
  const GreyRamp& ramp = result.ramp;

  // Then down the ramp, each level from the level above scaled by the signal.
  std::vector<Drive> drives(kSolveCodes.size());
  drives.back() = white.drive;
  size_t darkest_shown = kSolveCodes.size() - 1;  // the darkest of the levels shown from white down
  for (size_t i = kSolveCodes.size() - 2; i >= 1; --i) {
    Drive start = drives[i + 1];
    for (double& d : start) d *= kSolveCodes[i] / kSolveCodes[i + 1];
    const Solution level = solve_grey(instrument, target_at(ramp, kSolveCodes[i]), ramp[kWhiteLevel], start);
    drives[i] = level.drive;
    const bool shown = level.delta_e <= kReachedDeltaE &&
                       std::all_of(level.drive.begin(), level.drive.end(), [](double d) { return d > 0.0; });
    if (shown && darkest_shown == i + 1) darkest_shown = i;
  }
  // Below the darkest level the panel shows (its black leaks a colour of its own), every channel
  // falls in proportion to the input down to 0. Holding a channel at 0 to tint those greys would
  // leave a dead zone in which small amounts of that channel do nothing, which no colour of the
  // 3D LUT could then use.
  for (size_t i = 1; i < darkest_shown; ++i) {
    for (int c = 0; c < 3; ++c) {
      drives[i][c] = drives[darkest_shown][c] * kSolveCodes[i] / kSolveCodes[darkest_shown];
    }
  }
  result.table = table_through(drives);

  // The grey ramp measured through the finished table.
  instrument.load_white_balance(result.table);
  for (int k = 0; k < kGreyLevels; ++k) {
    const double code = lutcore::level_code(k);
    const Xyz shown = instrument.read_patch({code, code, code});
    result.delta_e[k] = delta_e_ab(shown, ramp[k], ramp[kWhiteLevel]);
    result.reached[k] = result.delta_e[k] <= kReachedDeltaE;
  }
  result.measurements = instrument.count();
  return result;
}

namespace {

std::string describe_white(const Xyz& white) {
  const Chromaticity c = chromaticity_of(white);
  return format("%.2f cd/m2 at x %.4f, y %.4f", white.Y, c.x, c.y);
}

}  // namespace

std::vector<std::string> white_balance_account(const GreyRamp& target, const WhiteBalanceResult& result) {
  std::vector<std::string> lines;
  const Xyz& asked = target[kWhiteLevel];
  lines.push_back("white " + describe_white(result.ramp[kWhiteLevel]));
  lines.push_back("backlight " + formats::format_backlight_level(result.backlight));
  if (result.white_colour_clipped || result.white_lowered) {
    lines.push_back("the target white, " + describe_white(asked) + ", is " +
                    (result.white_colour_clipped ? "a colour the panel cannot show" : "brighter than the panel shows") +
                    "; balanced to the white above instead");
  }
  double largest = 0.0;
  int reached = 0;
  std::string missed;
  for (int k = 1; k < kGreyLevels; ++k) {
    if (result.reached[k]) {
      largest = std::max(largest, result.delta_e[k]);
      ++reached;
    } else {
      missed += (missed.empty() ? "" : ", ") + std::to_string(k) + format(" (%.2f)", result.delta_e[k]);
    }
  }
  std::string ramp = "grey ramp after balancing: ";
  if (missed.empty()) {
    ramp += format("max dE*ab %.3f over levels 1..16", largest);
  } else {
    if (reached > 0) ramp += format("max dE*ab %.3f", largest) + " over the " + std::to_string(reached) + " levels it shows; ";
    ramp += "levels the panel cannot show (dE*ab): " + missed;
  }
  lines.push_back(ramp);
  return lines;
}

}  // namespace white_balance
