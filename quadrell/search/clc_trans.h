#pragma once
// The colour transform search of the generator: for every node of the 17^3 grid, the device
// codes whose predicted colour matches the node's target.
#include <cstdio>

#include "search_types.h"

namespace quadrell {

// Searches all 4913 grid points with the working tables and run parameters (InputTAB,
// InputMFP, RefBase3D, LAB, CMPmode, thDEF, NRM) and writes the results into the even nodes of
// OutCLUT_first and, with CMPmode 2, OutCLUT_second; a point whose search fails keeps the
// values already there. Progress goes to standard output. Returns 0.
int ClcTrans();

namespace search {

// The setup that the run parameters and working tables give.
SearchSetup SetupFromRunParameters();

// ClcTrans over explicit tables, with the progress text written to `progress` (null: none).
int RunSearch(const SearchSetup& setup, double (*out_first)[3], double (*out_second)[3],
              std::FILE* progress);

}  // namespace search
}  // namespace quadrell
