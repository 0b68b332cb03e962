#pragma once
// The search for one grid point: the coarse walk and refinement of each pass, and the codes
// that result.
#include "search_types.h"

namespace quadrell::search {

inline constexpr double kSearchFailed = -1.0;

// Finished positions (code units) of the two passes.
struct PassResults {
  Position first;            // pass 1, over the device model
  Position second;           // pass 2, over the targets; valid when second_ran
  bool second_ran = false;
};

// Pass 1 walks the device model from `start_first`; with two passes and a pass-1 error at or
// above the threshold, pass 2 walks the targets from `start_second`. Passes do not alternate
// further. Returns the error of the last pass run, or kSearchFailed (singular Lab matrix).
// A tristimulus walk of 11 or more evaluations ends the search unrefined with the previous
// pass's error (0 in pass 1).
double InverseSearch(const SearchSetup& setup, Target& target, const int start_first[3],
                     const int start_second[3], PassResults& results);

// Scales a code triple down as a whole when its largest channel is above 255.
void ScaleIntoCodeRange(double r[3]);

// Searches one grid point from start cell `start`. On success (result >= 0) fills result[0..2]
// with the first pass's codes (0..255) and, with two passes, result[3..5] with the second
// pass's codes, or with the first pass's codes when no second pass was needed. Returns the
// search error, or kSearchFailed.
double SolveGridPoint(const SearchSetup& setup, Target& target, double result[6], const int start[3]);

}  // namespace quadrell::search
