/*
 * Finds the drives whose shown colour lies nearest a wanted colour. invert_panel takes its start
 * from initial_drive, which inverts the additive model, then refines it: finite differences of the
 * CIELAB residual give a Jacobian, solve_damped turns that into a step, and the step is kept only
 * if the squared difference falls. The start and the trials both stay between 0 and the range's
 * largest drives, so the result can always be driven. The range's backlight must not be zero,
 * since the start divides by it.
 */
#include "panel_inverse.h"

#include <algorithm>
#include <cmath>

#include "lutcore/cielab.h"

namespace datagen {

using lutcore::Lab;
using lutcore::Mat3;
using lutcore::Xyz;

namespace {

constexpr int kMaxIterations = 200;
constexpr double kStep = 1e-6;  // finite-difference step in drive units

struct Residual {
  double r[3];
  double cost() const { return r[0] * r[0] + r[1] * r[1] + r[2] * r[2]; }
};

Xyz shown(const sim::PanelParams& panel, const DriveRange& range, const double v[3]) {
  return range.backlight * sim::panel_emission(panel, v);
}

Residual residual(const sim::PanelParams& panel, const DriveRange& range, const double v[3],
                  const Lab& wanted, const Xyz& white) {
  const Lab lab = lutcore::lab_from_xyz(shown(panel, range, v), white);
  return {{lab.L - wanted.L, lab.a - wanted.a, lab.b - wanted.b}};
}

// Drive of one channel whose tone response is `t` (the response is increasing).
double inverse_tone(const sim::ToneResponse& tone, double t) {
  // Sixty halvings shrink the interval to 2^-60; a response beyond either end settles at drive 0
  // or 1.
  double lo = 0.0, hi = 1.0;
  for (int i = 0; i < 60; ++i) {
    const double mid = 0.5 * (lo + hi);
    (sim::tone_response(tone, mid) < t ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

// Start: solve the additive model (no crosstalk) for the wanted colour, drives within the range.
void initial_drive(const sim::PanelParams& panel, const DriveRange& range, const Xyz& wanted,
                   double v[3]) {
  Mat3 m;
  for (int c = 0; c < 3; ++c) {
    m.m[0][c] = panel.primary[c].X;
    m.m[1][c] = panel.primary[c].Y;
    m.m[2][c] = panel.primary[c].Z;
  }
  Mat3 inv;
  // shown() multiplies the emission by the backlight, so that is divided out before the black is
  // subtracted.
  const Xyz above_black = (1.0 / range.backlight) * wanted - panel.black;
  const double target[3] = {above_black.X, above_black.Y, above_black.Z};
  if (!lutcore::invert(m, &inv)) {
    for (int c = 0; c < 3; ++c) v[c] = 0.5 * range.max_drive[c];
    return;
  }
  const Xyz t = lutcore::multiply(inv, target);
  const double tone[3] = {t.X, t.Y, t.Z};
  for (int c = 0; c < 3; ++c) {
    v[c] = std::min(inverse_tone(panel.tone[c], std::clamp(tone[c], 0.0, 1.0)), range.max_drive[c]);
  }
}

// Solves (A + lambda * diag(A)) x = b for a symmetric 3x3 A; false when singular.
bool solve_damped(const double a[3][3], const double b[3], double lambda, double x[3]) {
  Mat3 m;
  for (int i = 0; i < 3; ++i) {
    // The 1e-12 keeps some damping on a channel whose diagonal entry is zero.
    for (int j = 0; j < 3; ++j) m.m[i][j] = a[i][j] + (i == j ? lambda * (a[i][i] + 1e-12) : 0.0);
  }
  Mat3 inv;
  if (!lutcore::invert(m, &inv)) return false;
  const Xyz s = lutcore::multiply(inv, b);
  x[0] = s.X;
  x[1] = s.Y;
  x[2] = s.Z;
  return true;
}

}  // namespace

// Levenberg-Marquardt on the CIELAB difference, each step limited to the range's drive box.
PanelInversion invert_panel(const sim::PanelParams& panel, const Xyz& wanted,
                            const Xyz& white, const DriveRange& range) {
  const double* top = range.max_drive;
  const Lab wanted_lab = lutcore::lab_from_xyz(wanted, white);
  double v[3];
  initial_drive(panel, range, wanted, v);
  Residual res = residual(panel, range, v, wanted_lab, white);
  double lambda = 1e-3;
  // The cost is a squared difference, so 1e-14 stops at a delta E of 1e-7.
  for (int it = 0; it < kMaxIterations && res.cost() > 1e-14; ++it) {
    double jac[3][3];  // d residual_i / d drive_j
    for (int j = 0; j < 3; ++j) {
      double probe[3] = {v[0], v[1], v[2]};
      // At the upper limit the probe steps down instead; dividing by the signed h keeps the
      // slope's sign right.
      const double h = v[j] + kStep <= top[j] ? kStep : -kStep;
      probe[j] += h;
      const Residual moved = residual(panel, range, probe, wanted_lab, white);
      for (int i = 0; i < 3; ++i) jac[i][j] = (moved.r[i] - res.r[i]) / h;
    }
    double jtj[3][3], jtr[3];
    for (int a = 0; a < 3; ++a) {
      jtr[a] = 0.0;
      // This is the negative gradient: a positive entry asks for a higher drive, which the limit
      // test below relies on.
      for (int i = 0; i < 3; ++i) jtr[a] -= jac[i][a] * res.r[i];
      for (int b = 0; b < 3; ++b) {
        jtj[a][b] = 0.0;
        for (int i = 0; i < 3; ++i) jtj[a][b] += jac[i][a] * jac[i][b];
      }
    }
    // A drive at a limit that the descent would push beyond stays there; the others move.
    for (int a = 0; a < 3; ++a) {
      if ((v[a] <= 0.0 && jtr[a] < 0.0) || (v[a] >= top[a] && jtr[a] > 0.0)) {
        // Clearing the row and column uncouples the held channel, whose step becomes 0 / (1 +
        // damping) = 0.
        for (int b = 0; b < 3; ++b) jtj[a][b] = jtj[b][a] = 0.0;
        jtj[a][a] = 1.0;
        jtr[a] = 0.0;
      }
    }
    double step[3];
    if (!solve_damped(jtj, jtr, lambda, step)) break;
    double trial[3];
    double moved_by = 0.0;
    for (int c = 0; c < 3; ++c) {
      trial[c] = std::clamp(v[c] + step[c], 0.0, top[c]);
      moved_by = std::max(moved_by, std::fabs(trial[c] - v[c]));
    }
    const Residual trial_res = residual(panel, range, trial, wanted_lab, white);
    // v and res change together, so the final delta_e belongs to the returned drives.
    if (trial_res.cost() < res.cost()) {
      std::copy(trial, trial + 3, v);
      res = trial_res;
      lambda = std::max(lambda / 3.0, 1e-9);
      if (moved_by < 1e-10) break;
    } else {
      // From 1e-3, twenty rejections in a row (4^20 is about 1.1e12) take lambda past 1e9 and end
      // the search.
      lambda *= 4.0;
      if (lambda > 1e9) break;
    }
  }
  PanelInversion out;
  std::copy(v, v + 3, out.drive);
  out.shown = shown(panel, range, v);
  out.delta_e = std::sqrt(res.cost());
  return out;
}

}  // namespace datagen
