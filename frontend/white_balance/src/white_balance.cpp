#include "white_balance/white_balance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <stdexcept>

#include "channel_model.h"
#include "lutcore/cielab.h"
#include "lutcore/grid17.h"
#include "lutcore/lut_image.h"
#include "monotone_curve.h"
#include "power_law.h"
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
// The check's corrections. First every level shown, once, each level's change smoothed with its
// neighbours' (kSmoothRounds), and all 17 read again: the model's error changes slowly along the
// ramp, a reading's noise (about 0.1 dE*ab) from level to level, so the smoothing keeps the
// one and halves the other. Then levels still further than kCorrectAbove (twice a reading's
// noise) from their target alone, the furthest first, in up to kCorrectionRounds rounds and
// kMaxRereads readings: 13 + 17 + 17 + 10 = 57 readings at most.
constexpr int kSmoothRounds = 1;
constexpr double kCorrectAbove = 0.2;
constexpr int kCorrectionRounds = 2;
constexpr int kMaxRereads = 10;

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
      out[c] = power_through(k, below[c], k + 1.0, above[c], p);
    } else if (k == 0 && below[c] == 0.0 && one[c] > 0.0 && two[c] > 0.0) {
      out[c] = power_through(1.0, one[c], 2.0, two[c], p);
    } else {
      out[c] = below[c] + (p - k) * (above[c] - below[c]);
    }
  }
  return {out[0], out[1], out[2]};
}

// The drives of each channel, 0..1.
using Drive = std::array<double, 3>;

// The scale s at which s * `white` is the brightest colour of its chromaticity the panel shows
// at full backlight (by the model: the first channel to reach full light); none when the panel
// cannot show the chromaticity at all (a channel would need negative light).
std::optional<double> brightest_scale(const ChannelModel& model, const Xyz& white) {
  const ChannelLight of_black = model.light_for({0.0, 0.0, 0.0}, 1.0);  // minus the black's light
  const ChannelLight of_white = model.light_for(white, 1.0);
  double scale = std::numeric_limits<double>::infinity();
  for (int c = 0; c < 3; ++c) {
    const double per_scale = of_white[c] - of_black[c];
    if (!(per_scale > 0.0)) return std::nullopt;
    scale = std::min(scale, (1.0 - of_black[c]) / per_scale);
  }
  return scale;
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

// Sets the backlight and fills result->ramp with the ramp the unit can show, by the model. The
// colour of the white comes first: a colour the panel cannot show at all is moved towards the
// panel's own white, by bisection, to the last colour it still shows. Then its luminance: a
// white the panel shows with room to spare gets the backlight that leaves it kBacklightHeadroom
// below the brightest white of its colour, so that the white needs nearly the whole digital
// range, as it does at full light; a white brighter than that keeps the full backlight, and
// one brighter than the panel shows in its colour is lowered to the brightest of that colour
// (times kWhiteMargin).
void settle_white(const ChannelModel& model, Instrument& instrument, const GreyRamp& target,
                  WhiteBalanceResult* result) {
  result->ramp = target;
  Xyz white = target[kWhiteLevel];
  std::optional<double> scale = brightest_scale(model, white);
  if (!scale) {
    const Chromaticity native = chromaticity_of(model.colour_of({1.0, 1.0, 1.0}));
    const Chromaticity asked = chromaticity_of(white);
    double shown = 0.0, not_shown = 1.0;  // fractions of the way from the panel's white
    white = recoloured(target[kWhiteLevel], native);
    scale = brightest_scale(model, white);
    for (int step = 0; step < kClipBisections; ++step) {
      const double t = 0.5 * (shown + not_shown);
      const Xyz candidate =
          recoloured(white, {native.x + t * (asked.x - native.x), native.y + t * (asked.y - native.y)});
      if (const std::optional<double> s = brightest_scale(model, candidate)) {
        shown = t;
        white = candidate;
        scale = s;
      } else {
        not_shown = t;
      }
    }
    result->white_colour_clipped = true;
  }
  if (!scale) throw std::runtime_error("the panel's own white cannot be shown by the model of its channels");
  const double brightest = *scale * white.Y;
  const double backlight = backlight_for(white.Y, brightest, instrument.backlight_steps());
  if (backlight < 1.0) {
    instrument.set_backlight(backlight);
    result->backlight = backlight;
    if (result->white_colour_clipped) result->ramp = rescaled(target, white);
    return;
  }
  const double lowered = std::min(1.0, kWhiteMargin * brightest / white.Y);
  result->white_lowered = lowered < 1.0;
  if (result->white_lowered || result->white_colour_clipped) result->ramp = rescaled(target, lowered * white);
}

// The drives that show `colour` by the model, and whether the panel shows it (every channel's
// light within 0..1, none at 0).
struct ModelDrive {
  Drive drive;
  bool shown;
};

ModelDrive drive_for(const ChannelModel& model, const Xyz& colour, double backlight) {
  const ChannelLight light = model.light_for(colour, backlight);
  ModelDrive out{{}, true};
  for (int c = 0; c < 3; ++c) {
    out.drive[c] = model.drive_for(c, light[c]);
    out.shown = out.shown && light[c] > 0.0 && light[c] <= 1.0;
  }
  return out;
}

// Below the darkest code the panel shows (its black leaks a colour of its own), every channel
// falls in proportion to the input down to 0. Holding a channel at 0 to tint those greys would
// leave a dead zone in which small amounts of that channel do nothing, which no colour of the
// 3D LUT could then use.
void fall_to_black(size_t darkest_shown, std::vector<Drive>* drives) {
  for (size_t i = 1; i < darkest_shown; ++i) {
    for (int c = 0; c < 3; ++c) {
      (*drives)[i][c] = (*drives)[darkest_shown][c] * kSolveCodes[i] / kSolveCodes[darkest_shown];
    }
  }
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

std::vector<int> all_levels() {
  std::vector<int> levels(kGreyLevels);
  for (int k = 0; k < kGreyLevels; ++k) levels[k] = k;
  return levels;
}

// The grey levels as last read through the table.
class GreyCheck {
 public:
  GreyCheck(Instrument& instrument, const GreyRamp& ramp) : instrument_(instrument), ramp_(ramp) {}

  void read_levels(const std::vector<int>& levels) {
    for (const int k : levels) {
      const double code = lutcore::level_code(k);
      read_[k] = instrument_.read_patch({code, code, code});
    }
  }
  const Xyz& read(int k) const { return read_[k]; }
  const Xyz& ramp_level(int k) const { return ramp_[k]; }
  double delta_e(int k) const { return delta_e_ab(read_[k], ramp_[k], ramp_[kWhiteLevel]); }

  // The levels from `darkest_code` up further from their target than the noise explains, the
  // furthest first.
  std::vector<int> levels_off(double darkest_code) const {
    std::vector<int> off;
    for (int k = 1; k < kGreyLevels; ++k) {
      if (lutcore::level_code(k) >= darkest_code && delta_e(k) > kCorrectAbove) off.push_back(k);
    }
    std::stable_sort(off.begin(), off.end(), [this](int a, int b) { return delta_e(a) > delta_e(b); });
    return off;
  }

 private:
  Instrument& instrument_;
  const GreyRamp& ramp_;
  std::array<Xyz, kGreyLevels> read_{};
};

// The index of a grid level's code among kSolveCodes.
size_t solve_index(int level) {
  const double code = lutcore::level_code(level);
  return static_cast<size_t>(std::find(kSolveCodes.begin(), kSolveCodes.end(), code) - kSolveCodes.begin());
}

// One Newton step on the levels `off`, with the model's slope: each channel's light moves by
// what the reading lacks of the target's. The codes between grid levels take the change of
// light of the levels around them, in proportion, so the table stays smooth.
void correct_levels(const ChannelModel& model, double backlight, const GreyCheck& check, const std::vector<int>& off,
                    bool smooth, std::vector<Drive>* drives) {
  std::array<ChannelLight, kGreyLevels> gain;
  gain.fill({1.0, 1.0, 1.0});
  for (const int k : off) {
    Drive& drive = (*drives)[solve_index(k)];
    const ChannelLight wanted = model.light_for(check.ramp_level(k), backlight);
    const ChannelLight read = model.light_for(check.read(k), backlight);
    for (int c = 0; c < 3; ++c) {
      const double now = model.light_at(c, drive[c]);
      const double next = std::clamp(now + wanted[c] - read[c], 0.0, 1.0);
      if (now > 0.0) gain[k][c] = next / now;
    }
  }
  if (smooth) {
    // Each level's change the weighted mean of its own and its neighbours' (1, 2, 1): the
    // model's error changes slowly along the ramp, a reading's noise from level to level.
    const std::array<ChannelLight, kGreyLevels> raw = gain;
    for (const int k : off) {
      for (int c = 0; c < 3; ++c) {
        double sum = 2.0 * raw[k][c], weight = 2.0;
        for (const int n : {k - 1, k + 1}) {
          if (std::find(off.begin(), off.end(), n) != off.end()) {
            sum += raw[n][c];
            weight += 1.0;
          }
        }
        gain[k][c] = sum / weight;
      }
    }
  }
  gain[0] = gain[1];
  for (size_t i = 1; i < kSolveCodes.size(); ++i) {
    const double p = grid_position(kSolveCodes[i]);
    const int k = std::min(static_cast<int>(p), kGreyLevels - 2);
    const double t = p - k;
    for (int c = 0; c < 3; ++c) {
      const double g = (1.0 - t) * gain[k][c] + t * gain[k + 1][c];
      if (g != 1.0) (*drives)[i][c] = model.drive_for(c, g * model.light_at(c, (*drives)[i][c]));
    }
  }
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
  ChannelModel model;
  if (!model.fit(instrument)) {
    throw std::runtime_error(
        "the panel's channels cannot be modelled from its greys: a channel does not rise with its drive");
  }
  WhiteBalanceResult result;
  settle_white(model, instrument, target, &result);
  const GreyRamp& ramp = result.ramp;
  const double backlight = result.backlight;

  // Every solved code by the model, from white down; below the darkest the panel shows, the
  // drives fall to black.
  std::vector<Drive> drives(kSolveCodes.size());
  size_t darkest_shown = kSolveCodes.size() - 1;
  for (size_t i = kSolveCodes.size() - 1; i >= 1; --i) {
    const ModelDrive level = drive_for(model, target_at(ramp, kSolveCodes[i]), backlight);
    drives[i] = level.drive;
    if (level.shown && darkest_shown <= i + 1) darkest_shown = i;
  }
  fall_to_black(darkest_shown, &drives);
  result.table = table_through(drives);
  instrument.load_white_balance(result.table);

  // The check: the grey levels through the table, corrected by the model's slope and read
  // again (above).
  GreyCheck check(instrument, ramp);
  check.read_levels(all_levels());
  std::vector<int> shown_levels;
  for (int k = 1; k < kGreyLevels; ++k) {
    if (lutcore::level_code(k) >= kSolveCodes[darkest_shown]) shown_levels.push_back(k);
  }
  for (int round = 0; round < kSmoothRounds && !shown_levels.empty(); ++round) {
    correct_levels(model, backlight, check, shown_levels, true, &drives);
    fall_to_black(darkest_shown, &drives);
    result.table = table_through(drives);
    instrument.load_white_balance(result.table);
    check.read_levels(all_levels());
  }
  int rereads_left = kMaxRereads;
  for (int round = 0; round < kCorrectionRounds; ++round) {
    std::vector<int> off = check.levels_off(kSolveCodes[darkest_shown]);
    if (static_cast<int>(off.size()) > rereads_left) off.resize(static_cast<size_t>(rereads_left));
    if (off.empty()) break;
    rereads_left -= static_cast<int>(off.size());
    correct_levels(model, backlight, check, off, false, &drives);
    fall_to_black(darkest_shown, &drives);
    result.table = table_through(drives);
    instrument.load_white_balance(result.table);
    check.read_levels(off);
  }
  for (int k = 0; k < kGreyLevels; ++k) {
    result.delta_e[k] = check.delta_e(k);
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
