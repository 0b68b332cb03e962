#pragma once
// Finding the drives that make the panel show a colour, by Newton steps on a measured local
// Jacobian, the way a front end does it with an instrument.
#include <array>
#include <functional>

#include "instrument.h"
#include "lutcore/colour.h"

namespace white_balance {

using Vec3 = std::array<double, 3>;
using Drive = Vec3;  // per channel 0..1 (code / 4095)

// How well the instrument repeats a reading, in dE*ab: steps below it chase noise.
inline constexpr double kRepeatability = 0.15;

// What a solve matches: a measured colour seen as three numbers (CIELAB, for instance).
using Observe = std::function<Vec3(const lutcore::Xyz&)>;

struct Solution {
  Drive drive;
  lutcore::Xyz colour;      // as measured at `drive` (averaged over the settled steps, see below)
  Vec3 seen;       // observe(colour)
  double delta_e;  // distance of `seen` from the goal
};

Vec3 lab_vector(const lutcore::Xyz& xyz, const lutcore::Xyz& white);
double distance(const Vec3& a, const Vec3& b);

// Newton steps from `start` towards drives whose observed colour is `goal`, each the bounded
// least-squares step on the measured Jacobian (one finite difference per free channel) within
// a trust radius, the drives kept in 0..1; channels marked fixed stay where they are.
//
// Without noise the steps end converged, or stalled at a limit of the drives for a goal the
// panel cannot show (then the drives of the nearest colour measured). With noise each step
// lands within the instrument's repeatability of the goal but no closer, so once readings are
// that close, a few further steps are taken and their drives and readings averaged: the noise
// of independent readings averages out, where picking the best reading would favour a lucky
// one. A step whose reading is worse by more than the repeatability is not taken: the
// Jacobian is measured afresh and the radius halved.
Solution solve_drives(Instrument& instrument, const Observe& observe, const Vec3& goal, const Drive& start,
                      const std::array<bool, 3>& fixed = {false, false, false});

}  // namespace white_balance
