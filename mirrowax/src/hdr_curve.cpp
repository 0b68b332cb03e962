/*
 * Builds the 1024-point transfer curve and returns it as rows of three equal values. Settings are
 * checked first; then the signal grid either passes through unchanged or becomes light relative to
 * a luminance limit, held at 1 from the knee on, optionally smoothed around it and re-encoded by
 * table for a 2.2 gamma. The HLG path inverts its encoding by table lookup, while the PQ path
 * evaluates the inverse formula directly. Rejected settings and exceptions both come back as
 * negative codes with a message.
 */
#include "hdr_curve.h"

#include <algorithm>
#include <cmath>

#include "interp.h"
#include "messages.h"

namespace mirrowax {

double hlg::c() { return 0.5 - kA * std::log(kFourA); }

// The two branches meet at signal 0.5: at e = 1/12 the root is sqrt(0.25), and in the other branch
// 1 - kB equals kFourA, so its logarithm cancels against the one in hlg::c().
double hlg_oetf(double e) {
  return e <= hlg::kBreak ? std::sqrt(3.0 * e) : hlg::kA * std::log(12.0 * e - hlg::kB) + hlg::c();
}

double pq_encode(double y) {
  const double p = std::pow(y, pq::kM1);
  return std::pow((pq::kC1 + pq::kC2 * p) / (1.0 + pq::kC3 * p), pq::kM2);
}

double pq_decode(double signal) {
  const double p = std::pow(signal, pq::kInvM2);
  // At signal 0 the difference is -0.8359375, and a fractional power of a negative number is NaN;
  // the lower bound turns it into light 0.
  return std::pow(std::max(p - pq::kC1, 0.0) / (pq::kC2 - pq::kC3 * p), pq::kInvM1);
}

std::vector<double> signal_grid() { return unit_axis(kSignalPoints); }

void PowerCurve(double numerator, double denominator, std::vector<double>& x,
                std::vector<double>& y) {
  constexpr size_t kPoints = 4096;
  x = unit_axis(kPoints);
  y.resize(kPoints);
  const double exponent = numerator / denominator;
  for (size_t i = 0; i < kPoints; ++i) y[i] = std::pow(x[i], exponent);
}

void SmoothKnee(double knee, const std::vector<double>& grid, const std::vector<double>& curve,
                std::vector<double>& out) {
  // Copying first lets the rest work in place, and an early return hands back the curve as it
  // came.
  out = curve;
  const double from = knee - 0.1 * knee;
  const double to = knee + 0.1 * knee;
  // Knee 0.5 gives the window 0.45 to 0.55. Knee 0 (limit never reached) and knee 0.95 (window end
  // 1.045) both return here, as does a NaN knee, because the test is negated.
  if (!(from > 0.0 && to < 1.0) || grid.size() != out.size()) return;
  const auto first_above = [&](double v) {
    return static_cast<size_t>(std::upper_bound(grid.begin(), grid.end(), v) - grid.begin());
  };
  const size_t lo = first_above(from);
  const size_t hi = first_above(to);
  if (hi < grid.size() && lo < hi) {
    // Weight 1 (curve kept) at both ends of the window, 0.5 at the knee. On a coarse grid the
    // first point of the window may already lie at or past the knee.
    std::vector<double> knots{grid[lo], knee, grid[hi]};
    std::vector<double> weights{1.0, 0.5, 1.0};
    // The knots must not decrease, because interp1_at searches them as an axis. Without the first
    // one, the weight runs from 0.5 at the knee to 1 at the window's end.
    if (!(grid[lo] < knee)) {
      knots.erase(knots.begin());
      weights.erase(weights.begin());
    }
    // Both ends are read before the loop starts to overwrite them.
    const double q_lo = out[lo];
    const double q_hi = out[hi];
    const double slope = (q_hi - q_lo) / (grid[hi] - grid[lo]);
    for (size_t i = lo; i <= hi; ++i) {
      const double w = interp1_at(knots, weights, grid[i]);
      const double chord = (grid[i] - grid[hi]) * slope + q_hi;
      // At the knee w is 0.5, so a curve value of 1.0 over a chord value of 0.8 becomes 0.9.
      out[i] = (1.0 - w) * chord + w * out[i];
    }
  }
  for (double& v : out) v = clamp01(v);
}

namespace {

// Relative display light (0..1 of a 1000 cd/m2 peak) of each HLG signal value.
std::vector<double> hlg_display_light(const std::vector<double>& signal, double gamma) {
  // Inverts hlg_oetf by using its rising output as the x axis and scene light as y. Signal 1
  // belongs to scene light 1, so the table's extra tenth keeps the top of the signal range inside
  // the table.
  constexpr size_t kScenePoints = 1101;  // scene light 0 .. 1.1 in steps of 0.001
  std::vector<double> scene(kScenePoints);
  std::vector<double> encoded(kScenePoints);
  for (size_t i = 0; i < kScenePoints; ++i) {
    scene[i] = static_cast<double>(i) / 1000.0;
    encoded[i] = hlg_oetf(scene[i]);
  }
  std::vector<double> light(signal.size());
  for (size_t j = 0; j < signal.size(); ++j) {
    light[j] = clamp01(std::pow(interp1_at(encoded, scene, signal[j]), gamma));
  }
  return light;
}

// HLG light scaled to the limit; values at or above it become 1. Returns the first signal
// value that reaches the limit, 0 when none does.
double hlg_limit(const std::vector<double>& signal, double limit, std::vector<double>& curve) {
  double knee = 0.0;
  bool reached = false;
  const double relative_limit = limit / hlg::kReferencePeak;
  for (size_t j = 0; j < curve.size(); ++j) {
    // With a limit of 400 the relative limit is 0.4: light 0.2 becomes 0.5, and 0.4 or more
    // becomes 1. A limit of 0 sends every value here, since light is never negative, so the
    // division below is not reached with 0.
    if (curve[j] >= relative_limit) {
      curve[j] = 1.0;
      if (!reached) knee = signal[j];
      reached = true;
    } else {
      curve[j] = curve[j] / relative_limit;
    }
  }
  return knee;
}

// A clip luminance of 0 means no limit and no smoothing. Above 1 it is the limit itself; any other
// value only switches limiting on and takes the target luminance, so clip 1 with target 600 limits
// at 600.
std::vector<double> hlg_curve(const HdrCurveSettings& settings, const std::vector<double>& signal) {
  std::vector<double> curve = hlg_display_light(signal, settings.gammaExponent);
  if (settings.clipLuminance == 0.0) return curve;
  const double limit =
      settings.clipLuminance > 1.0 ? settings.clipLuminance : settings.targetLuminance;
  const double knee = hlg_limit(signal, limit, curve);
  if (settings.kneeSmooth == 1) SmoothKnee(knee, signal, curve, curve);
  return curve;
}

// A clip luminance of 0 stands for the full 10000 cd/m2; the knee is then at signal 1, where the
// smoothing window does not fit. With a limit of 1000, the signal for 100 cd/m2 gives 0.1.
std::vector<double> pq_curve(const HdrCurveSettings& settings, const std::vector<double>& signal) {
  const double limit = settings.clipLuminance == 0.0 ? pq::kReference : settings.clipLuminance;
  const double knee = pq_encode(limit / pq::kReference);
  std::vector<double> curve(signal.size());
  for (size_t j = 0; j < signal.size(); ++j) {
    curve[j] = signal[j] >= knee ? 1.0 : pq_decode(signal[j]) * pq::kReference / limit;
  }
  if (settings.kneeSmooth == 1) SmoothKnee(knee, signal, curve, curve);
  return curve;
}

// Re-encodes light for a display that expects a 2.2-gamma signal.
void gamma_encode(std::vector<double>& curve) {
  std::vector<double> x;
  std::vector<double> y;
  // The power is read from a table, so below 1/4095 the result rises in a straight line from 0 to
  // about 0.023.
  PowerCurve(1.0, 2.2, x, y);
  for (double& v : curve) v = interp1_at(x, y, clamp01(v));
}

bool usable_luminance(double v) { return std::isfinite(v) && v >= 0.0; }

// Type -1 passes without a look at the luminances or the gamma, which the identity curve does not
// use. The gamma is checked for HLG alone.
int validate(const HdrCurveSettings& s, std::string& message) {
  const bool hdr = s.hdrType == 0 || s.hdrType == 1;
  if (hdr && !usable_luminance(s.targetLuminance)) {
    message = msg::kTargetLuminance;
    return -3;
  }
  if (!hdr && s.hdrType != -1) {
    message = format(msg::kHdrType, s.hdrType);
    return -2;
  }
  if (hdr && !usable_luminance(s.clipLuminance)) {
    message = msg::kClipLuminance;
    return -4;
  }
  if (s.hdrType == 0 && !(std::isfinite(s.gammaExponent) && s.gammaExponent > 0.0)) {
    message = format(msg::kHlgGamma, s.gammaExponent);
    return -5;
  }
  return 0;
}

// Rows are replaced only after the whole curve is computed, so rejected settings leave the
// caller's rows as they were.
int gen_curve(const HdrCurveSettings& settings, Rows& rows, std::string& message) {
  const int invalid = validate(settings, message);
  if (invalid < 0) return invalid;
  const std::vector<double> signal = signal_grid();
  std::vector<double> curve;
  if (settings.hdrType == -1) {
    curve = signal;
  } else {
    curve = settings.hdrType == 0 ? hlg_curve(settings, signal) : pq_curve(settings, signal);
    gamma_encode(curve);
  }
  rows.clear();
  rows.reserve(curve.size());
  for (double v : curve) rows.push_back({v, v, v});
  return 0;
}

}  // namespace

int Gen_HDR_HLG_PQ(const HdrCurveSettings& settings, Rows& curve, std::string& message) {
  message.clear();
  return guarded(message, msg::kHdrUnexpected, [&] { return gen_curve(settings, curve, message); });
}

}  // namespace mirrowax
