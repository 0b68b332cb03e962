/*
 * Translates run parameters into a search setup and starts the search with the given runner or the
 * built-in one.
 */
#include "search_stage.h"

#include "search/clc_trans.h"

namespace quadrell {

search::SearchSetup search_setup(const RunParameters& params, ConstRows input_tab,
                                 ConstRows input_mfp, ConstRows ref_base3d) {
  search::SearchSetup setup;
  setup.strategy = params.LAB != 0 ? search::Strategy::kLab : search::Strategy::kTristimulus;
  setup.two_passes = params.CMPmode == 2;
  setup.threshold = params.thDEF;
  setup.weighted_error = params.NRM != 0;
  // The setup is filled from the caller's tables, which the search then reads as device, targets
  // and reference.
  setup.device = input_tab;
  setup.targets = input_mfp;
  setup.reference = ref_base3d;
  return setup;
}

int run_colour_search(const SearchRunner& runner, const search::SearchSetup& setup,
                      SearchOutput& out, const Log& progress) {
  // An empty std::function tests false; calling it would throw.
  return runner ? runner(setup, out, progress) : ClcTrans(setup, out, progress);
}

}  // namespace quadrell
