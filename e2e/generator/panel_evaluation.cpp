/*
 * Scores the LUTs loaded in a virtual panel by comparing measured colours with a target table. The
 * 69 evaluation colours are measured with noise and compared in evaluation order, while the ring
 * beside the grey band is sampled node by node without noise. Both comparisons use the target
 * white as reference, and their differences are reduced to a mean and a maximum.
 */
#include "panel_evaluation.h"

#include <algorithm>
#include <stdexcept>

#include "lutcore/cielab.h"
#include "lutcore/eval_grid.h"
#include "lutcore/grid17.h"

namespace generator_e2e {

using lutcore::Lab;
using lutcore::Xyz;

namespace {

// The zero-based index of black, 60, is also the number of colours before it, so it serves as a
// count.
constexpr int kNonGreyColours = lutcore::kEvalBlackPosition;  // positions 1..60
constexpr int kNearGreySpread = 2;

// Covers only the first `count` values, which must not exceed the vector's size. The maximum
// starts at zero, which suits colour differences as they are never negative. A zero count returns
// zeros and avoids the division.
DeltaEStats stats_of(const std::vector<double>& values, size_t count) {
  DeltaEStats stats;
  if (count == 0) return stats;
  for (size_t k = 0; k < count; ++k) {
    stats.mean += values[k];
    stats.max = std::max(stats.max, values[k]);
  }
  stats.mean /= static_cast<double>(count);
  return stats;
}

sim::CodeTriple node_codes(int node) {
  const lutcore::Levels l = lutcore::node_levels(node);
  return {static_cast<double>(lutcore::level_code(l.r)), static_cast<double>(lutcore::level_code(l.g)),
          static_cast<double>(lutcore::level_code(l.b))};
}

// The grey-band neighbour of a ring node: its highest channels one level lower.
int one_level_in(int node) {
  const lutcore::Levels l = lutcore::node_levels(node);
  // Every channel at the top level drops, not just one: levels (5,5,3) become (4,4,3), and (5,3,4)
  // becomes (4,3,4). From a spread of 2 this always gives a spread of 1, and the top level is at
  // least 2, so no level goes below zero.
  const int top = std::max({l.r, l.g, l.b});
  auto in = [top](int level) { return level == top ? level - 1 : level; };
  return lutcore::node_index(in(l.r), in(l.g), in(l.b));
}

}  // namespace

std::vector<Xyz> measure_test_colours(const sim::VirtualPanel& panel, sim::MeasurementNoise& noise) {
  return sim::measure_patches(panel, sim::adjust_patches(), noise);
}

std::vector<Xyz> eval_targets(const std::vector<Xyz>& targets) {
  if (static_cast<int>(targets.size()) != lutcore::kNodes) {
    throw std::invalid_argument("a target table has 4913 colours");
  }
  std::vector<Xyz> eval;
  // The list holds node indices in evaluation order, so entry k of the result belongs to
  // evaluation position k + 1.
  for (int node : lutcore::kEvalGridList) eval.push_back(targets[node]);
  return eval;
}

std::vector<double> eval_delta_e(const std::vector<Xyz>& measured, const std::vector<Xyz>& targets) {
  if (static_cast<int>(measured.size()) != lutcore::kEvalColours ||
      static_cast<int>(targets.size()) != lutcore::kEvalColours) {
    throw std::invalid_argument("an evaluation compares 69 colours with 69 targets");
  }
  // The white comes from the targets, not the measurement, so an error in the panel's white counts
  // as a difference instead of being normalised away.
  const Xyz& white = targets[lutcore::kEvalWhitePosition];
  std::vector<double> delta_e;
  for (int k = 0; k < lutcore::kEvalColours; ++k) {
    delta_e.push_back(lutcore::delta_e_ab(measured[k], targets[k], white));
  }
  return delta_e;
}

std::vector<int> near_grey_nodes() {
  std::vector<int> nodes;
  for (int n = 0; n < lutcore::kNodes; ++n) {
    const lutcore::Levels l = lutcore::node_levels(n);
    // Levels (4,2,3) have spread 2 and belong to the ring; (4,3,3) lies in the grey band and
    // (4,1,3) outside both.
    if (std::max({l.r, l.g, l.b}) - std::min({l.r, l.g, l.b}) == kNearGreySpread) nodes.push_back(n);
  }
  return nodes;
}

EvalFigures judge_luts(const sim::VirtualPanel& panel, sim::MeasurementNoise& noise,
                       const std::vector<Xyz>& targets) {
  const std::vector<Xyz> targets69 = eval_targets(targets);
  EvalFigures figures;
  figures.delta_e = eval_delta_e(sim::measure_patches(panel, sim::judge_patches(), noise), targets69);
  figures.non_grey = stats_of(figures.delta_e, kNonGreyColours);
  figures.all = stats_of(figures.delta_e, lutcore::kEvalColours);

  const Xyz& white = targets69[lutcore::kEvalWhitePosition];
  // Returns the signed Lab error of a node, not its size, so that the direction of two errors can
  // be compared.
  auto error_at = [&](int node) {
    const Lab shown = lutcore::lab_from_xyz(sim::measure(panel, node_codes(node)), white);
    const Lab wanted = lutcore::lab_from_xyz(targets[node], white);
    return Lab{shown.L - wanted.L, shown.a - wanted.a, shown.b - wanted.b};
  };
  std::vector<double> ring, step;
  for (int node : near_grey_nodes()) {
    const Lab error = error_at(node);
    // The distance of the error from the Lab origin is its length, the node's ordinary colour
    // difference.
    ring.push_back(lutcore::delta_e_ab(error, Lab{}));
    // Errors of equal size can still differ: (1,0,0) on the ring and (-1,0,0) beside it give a
    // step of 2, while two equal errors give 0.
    step.push_back(lutcore::delta_e_ab(error, error_at(one_level_in(node))));
  }
  figures.near_grey = stats_of(ring, ring.size());
  figures.near_grey_step = stats_of(step, step.size());
  return figures;
}

}  // namespace generator_e2e
