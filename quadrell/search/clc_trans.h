#pragma once
// The colour transform search of the generator: for every node of the 17^3 grid, the device
// codes whose predicted colour matches the node's target.
#include "log.h"
#include "search_types.h"

namespace quadrell {

// Searches all 4913 grid points of `setup` and writes the results into the even nodes of
// `out.first` and, with two passes, `out.second`; a point whose search fails keeps the values
// already there. The progress text goes to `progress`. Returns 0.
int ClcTrans(const search::SearchSetup& setup, SearchOutput& out, const Log& progress);

}  // namespace quadrell
