#pragma once
// Refinement of a coarse position by a shrinking pattern search, and the conversion of a
// finished position to code units.
#include "search_types.h"

namespace quadrell::search {

// Moves a position along one axis into the cell that holds it: cells stay 0..15, fractions
// end in 0..1, positions beyond the grid are held at its edge (0 or 16). A fraction that is
// not a number becomes 0.
void NormaliseAxis(int& cell, double& fraction);

// Normalises every axis and converts the fractions to code units (16 per cell, 15 in the
// last cell, so that the top of the grid is code 255).
void FinishPosition(Position& pos);

// One evaluation step of the tristimulus refinement: the 27 points of the box lo..hi around a
// position in cell `cell` (per axis lo, midpoint, hi; index a0 + 3*a1 + 9*a2), coloured from the
// table. A point whose error is strictly below `best_error` replaces best_error, best_pos and
// best_colour (ties keep the lower index). Returns true when some point did.
bool LatticeSearch(Table table, const int cell[3], const double lo[3], const double hi[3],
                   const Target& target, double& best_error, double best_pos[3],
                   double best_colour[3]);

// Refines `pos` (cell units) against the pass's table so that its colour comes closest to the
// target, by a pattern search whose step shrinks tenfold after every iteration without a move.
// Leaves `pos` finished in code units and returns its error (not a number only when the table
// or target is). The Lab strategy drops a result that ends far from the target and further from
// it than the start, and with two passes makes the target the colour found.
double RefinePosition(const SearchSetup& setup, int pass, Position& pos, Target& target);

}  // namespace quadrell::search
