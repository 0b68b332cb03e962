#include "drive_solver.h"

#include <algorithm>
#include <cmath>

#include "bounded_least_squares.h"
#include "lutcore/cielab.h"

namespace white_balance {

using lutcore::Lab;
using lutcore::Xyz;

namespace {

constexpr double kConvergedDeltaE = 0.05;  // stop here: well below the instrument's repeatability
constexpr int kMaxIterations = 12;
constexpr int kSettledSteps = 3;           // steps averaged once readings are within kRepeatability
constexpr double kMaxStep = 0.15;          // drive per Newton step while the steps succeed
constexpr double kMinGain = 0.02;          // dE*ab a step must promise to be worth a reading

}  // namespace

Vec3 lab_vector(const Xyz& xyz, const Xyz& white) {
  const Lab lab = lab_from_xyz(xyz, white);
  return {lab.L, lab.a, lab.b};
}

double distance(const Vec3& a, const Vec3& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

namespace {

// How much closer to the goal a step brings the observed colour by the linear model.
double predicted_gain(const Matrix3& jacobian, const Vec3& residual, const Vec3& step) {
  Vec3 after = residual;
  for (int row = 0; row < 3; ++row) {
    for (int c = 0; c < 3; ++c) after[row] -= jacobian[row][c] * step[c];
  }
  constexpr Vec3 kZero{0.0, 0.0, 0.0};
  return distance(residual, kZero) - distance(after, kZero);
}

// Change of the observed numbers per unit of drive, one measured finite difference per free
// channel. The difference is a few percent of the drive: large enough to stand above the
// instrument's noise, small enough for the curvature of the panel's response.
Matrix3 measure_jacobian(Instrument& instrument, const Observe& observe, const Solution& at,
                         const std::array<bool, 3>& fixed) {
  Matrix3 jacobian{};
  for (int c = 0; c < 3; ++c) {
    if (fixed[c]) continue;
    double h = std::clamp(0.05 * at.drive[c], 0.002, 0.02);
    if (at.drive[c] + h > 1.0) h = -h;
    Drive probe = at.drive;
    probe[c] += h;
    const Vec3 seen = observe(instrument.read_drive(probe));
    for (int row = 0; row < 3; ++row) jacobian[row][c] = (seen[row] - at.seen[row]) / h;
  }
  return jacobian;
}

}  // namespace

Solution solve_drives(Instrument& instrument, const Observe& observe, const Vec3& goal, const Drive& start,
                      const std::array<bool, 3>& fixed) {
  const auto measure_at = [&](const Drive& drive) {
    Solution s{drive, instrument.read_drive(drive), {}, 0.0};
    s.seen = observe(s.colour);
    s.delta_e = distance(s.seen, goal);
    return s;
  };
  Solution current = measure_at(start);
  Solution best = current;
  Solution settled{{0.0, 0.0, 0.0}, {}, {}, 0.0};  // sums of the settled steps
  int settled_steps = 0;
  Matrix3 jacobian{};
  bool jacobian_wanted = true;       // the one held no longer fits
  bool jacobian_at_current = false;  // measured at `current`
  double radius = kMaxStep;
  for (int iteration = 0; iteration < kMaxIterations && current.delta_e > kConvergedDeltaE; ++iteration) {
    if (jacobian_wanted) {
      jacobian = measure_jacobian(instrument, observe, current, fixed);
      jacobian_wanted = false;
      jacobian_at_current = true;
    }
    Vec3 residual, lo, hi;
    for (int c = 0; c < 3; ++c) {
      residual[c] = goal[c] - current.seen[c];
      lo[c] = fixed[c] ? 0.0 : std::max(-current.drive[c], -radius);
      hi[c] = fixed[c] ? 0.0 : std::min(1.0 - current.drive[c], radius);
    }
    const Vec3 step = bounded_least_squares(jacobian, residual, lo, hi);
    if (predicted_gain(jacobian, residual, step) < kMinGain) break;  // at a limit, or done
    Drive next = current.drive;
    for (int c = 0; c < 3; ++c) next[c] = std::clamp(next[c] + step[c], 0.0, 1.0);
    const bool from_settled = current.delta_e <= kRepeatability;
    const Solution tried = measure_at(next);
    if (tried.delta_e > current.delta_e + kRepeatability) {
      radius *= 0.5;
      jacobian_wanted = !jacobian_at_current;
      continue;
    }
    // A step that removed less than half of an error above the noise: the Jacobian no longer fits.
    jacobian_wanted = tried.delta_e >= std::max(0.5 * current.delta_e, kRepeatability);
    jacobian_at_current = false;
    current = tried;
    radius = kMaxStep;
    if (current.delta_e < best.delta_e) best = current;
    if (from_settled) {
      for (int c = 0; c < 3; ++c) settled.drive[c] += current.drive[c];
      settled.colour = settled.colour + current.colour;
      if (++settled_steps == kSettledSteps) {
        for (double& d : settled.drive) d /= kSettledSteps;
        settled.colour = (1.0 / kSettledSteps) * settled.colour;
        settled.seen = observe(settled.colour);
        settled.delta_e = distance(settled.seen, goal);
        return settled;
      }
    }
  }
  return current.delta_e <= kConvergedDeltaE ? current : best;
}

}  // namespace white_balance
