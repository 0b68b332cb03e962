/*
 * Turns a measured evaluation set and its targets into per-colour differences, then reduces those
 * to the figures the reports print. The results of colour_differences feed spread_without_black
 * and count_within, which both skip black. The target gamma is fitted from the targets alone, so
 * it does not depend on a measurement.
 */
#include "report/colour_stats.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "lutcore/ciede2000.h"
#include "lutcore/cielab.h"
#include "lutcore/eval_grid.h"

namespace calibrate {

ColourDifferences colour_differences(const EvalSet& measured, const EvalSet& targets) {
  const lutcore::Xyz& white = targets[lutcore::kEvalWhitePosition];
  ColourDifferences d;
  for (size_t k = 0; k < targets.size(); ++k) {
    const lutcore::Lab target = lutcore::lab_from_xyz(targets[k], white);
    // The sample is also taken relative to the target white, so an error in luminance or white
    // point shows up as a difference instead of being normalised away.
    const lutcore::Lab sample = lutcore::lab_from_xyz(measured[k], white);
    d.ab[k] = lutcore::delta_e_ab(target, sample);
    d.de2000[k] = lutcore::ciede2000(target, sample);
  }
  return d;
}

Spread spread_without_black(const EvalValues& values) {
  std::vector<double> v;
  for (size_t k = 0; k < values.size(); ++k) {
    if (static_cast<int>(k) != lutcore::kEvalBlackPosition) v.push_back(values[k]);
  }
  std::sort(v.begin(), v.end());
  Spread s;
  double sum = 0.0;
  for (const double x : v) sum += x;
  s.mean = sum / static_cast<double>(v.size());
  // With 68 values the rank is 0.95 * 67 = 63.65, so p95 lies 0.65 of the way from v[63] to v[64].
  const double rank = 0.95 * static_cast<double>(v.size() - 1);
  const size_t low = static_cast<size_t>(std::floor(rank));
  const size_t high = std::min(low + 1, v.size() - 1);
  s.p95 = v[low] + (rank - static_cast<double>(low)) * (v[high] - v[low]);
  s.max = v.back();
  return s;
}

WithinCount count_within(const EvalValues& delta_e, const EvalValues& tolerances) {
  WithinCount c;
  for (size_t k = 0; k < delta_e.size(); ++k) {
    if (static_cast<int>(k) == lutcore::kEvalBlackPosition) continue;
    ++c.counted;
    if (delta_e[k] <= tolerances[k]) ++c.within;
  }
  return c;
}

double target_gamma(const EvalSet& targets) {
  const double white = targets[lutcore::kEvalWhitePosition].Y;
  double sxy = 0.0, sxx = 0.0;
  for (int k = lutcore::kEvalBlackPosition + 1; k < lutcore::kEvalWhitePosition; ++k) {
    const double y = targets[k].Y / white;
    // Skips NaN as well as zero and negative luminance, none of which has a usable logarithm.
    if (!(y > 0.0)) continue;
    const double ls = std::log(lutcore::node_levels(lutcore::kEvalGridList[k]).r / 16.0);
    sxy += ls * std::log(y);
    sxx += ls * ls;
  }
  return sxx > 0.0 ? sxy / sxx : 0.0;
}

}  // namespace calibrate
