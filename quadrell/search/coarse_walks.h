#pragma once
// The coarse walks of the two strategies: from a start node they find the cell near the
// target and a first position in it (cell units) for the refinement.
#include "search_types.h"

namespace quadrell::search {

// A walk of this many evaluations or more leaves its position unrefined.
inline constexpr int kWalkSkipsRefinement = 11;

// Lab strategy: steps node by node on the local linear model of the pass's table until the
// target lies within 0.3 cell of the node on every axis, or more than 10 steps were made; `best`
// receives the visited node with the smallest local offset and that offset. Returns false when
// a local matrix is singular.
bool LabWalk(const SearchSetup& setup, int pass, const double t[3], const int start[3], Position& best);

// Tristimulus strategy: walks down while the node is brighter than the target by more than 2.0
// in some component (at most 16 evaluations), then places the target in the cell by the ratio
// of its distances to opposite faces. A target still below node (0, 0, 0) gives that node with
// fractions 0. Returns the number of evaluations.
int TristimulusWalk(const SearchSetup& setup, int pass, const double t[3], const int start[3],
                    Position& best);

// Fraction per axis of t in cell n: distance from the lower face over the distance between the
// faces, below 0 or above 1 beyond them; 0 when the cell gives no ratio (D_lo + D_hi = 0).
void FaceRatios(const double t[3], const int n[3], Table table, double fraction[3]);

}  // namespace quadrell::search
