/*
 * Turns one target colour into device codes by a coarse walk and a finer refinement, in one or two
 * passes. SolveGridPoint picks the start cells, InverseSearch leaves finished positions in
 * PassResults, and the codes are read from those. Refinement can overwrite the target's colour, so
 * the start cells are chosen first.
 */
#include "inverse_search.h"

#include <algorithm>

#include "coarse_walks.h"
#include "grid_kernels.h"
#include "refine_position.h"

namespace quadrell::search {
namespace {

constexpr double kTopCode = 255.0;

// Needs a position that went through FinishPosition, whose fraction is already in code units: cell
// 3 at half way gives 48 + 8 = 56, and the top cell's end gives 240 + 15 = 255.
double Code(const Position& pos, int axis) { return 16.0 * pos.cell[axis] + pos.fraction[axis]; }

}  // namespace

double InverseSearch(const SearchSetup& setup, Target& target, const int start_first[3],
                     const int start_second[3], PassResults& results) {
  results.second_ran = false;
  double previous_error = 0.0;
  for (int pass = 1;; ++pass) {
    Position& pos = pass == 1 ? results.first : results.second;
    const int* start = pass == 1 ? start_first : start_second;
    results.second_ran = pass == 2;
    if (setup.strategy == Strategy::kLab) {
      if (!LabWalk(setup, pass, target.colour, start, pos)) return kSearchFailed;
    } else if (TristimulusWalk(setup, pass, target.colour, start, pos) >= kWalkSkipsRefinement) {
      FinishPosition(pos);
      return previous_error;
    }
    // With two Lab passes this replaces target.colour by the colour reached, which pass 2 then
    // searches for.
    const double error = RefinePosition(setup, pass, pos, target);
    // The negated test also stops on a NaN error, which SolveGridPoint reports as a failure.
    if (pass == 2 || !setup.two_passes || !(error >= setup.threshold)) return error;
    previous_error = error;
  }
}

void ScaleIntoCodeRange(double r[3]) {
  const double largest = std::max({r[0], r[1], r[2], 0.0});
  if (largest <= kTopCode) return;
  // One common factor keeps the channel ratios: (510, 255, 0) becomes (255, 127.5, 0).
  for (int a = 0; a < 3; ++a) r[a] *= kTopCode / largest;
}

double SolveGridPoint(const SearchSetup& setup, Target& target, double result[6], const int start[3]) {
  int first[3] = {start[0], start[1], start[2]};
  // Both triples begin at the caller's cell because FindNearestNode may leave either unchanged.
  int second[3] = {start[0], start[1], start[2]};
  if (setup.strategy == Strategy::kLab) FindNearestNode(setup, target.colour, first, second);

  PassResults passes;
  const double error = InverseSearch(setup, target, first, second, passes);
  if (!(error >= 0.0)) return kSearchFailed;  // singular, or a table that is not a number

  for (int a = 0; a < 3; ++a) result[a] = std::max(Code(passes.first, a), 0.0);
  ScaleIntoCodeRange(result);
  if (setup.two_passes) {
    for (int a = 0; a < 3; ++a)
      result[3 + a] = passes.second_ran ? std::clamp(Code(passes.second, a), 0.0, kTopCode) : result[a];
  }
  return error;
}

}  // namespace quadrell::search
