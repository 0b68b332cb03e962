#pragma once
// The colour transform search as a call runs it: over the call's search tables, with the
// call's parameters; a test may put a stand-in in its place.
#include <functional>

#include "log.h"
#include "run_parameters.h"
#include "search/search_types.h"

namespace quadrell {

// Fills the result tables from a setup; returns 0. The built-in one is ClcTrans.
using SearchRunner = std::function<int(const search::SearchSetup&, SearchOutput&, const Log&)>;

// The setup of a call's search: its strategy and passes from the parameters, pass 1 over the
// device model (InputTAB), pass 2 over the targets (InputMFP), RefBase3D as the reference.
search::SearchSetup search_setup(const RunParameters& params, ConstRows input_tab,
                                 ConstRows input_mfp, ConstRows ref_base3d);

// Runs `runner`, or ClcTrans when it is empty.
int run_colour_search(const SearchRunner& runner, const search::SearchSetup& setup,
                      SearchOutput& out, const Log& progress);

}  // namespace quadrell
