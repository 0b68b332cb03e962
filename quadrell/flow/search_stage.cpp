#include "search_stage.h"

#include <cstdio>

#include "result_codes.h"

namespace quadrell {
namespace {

// The colour transform search is not part of this build yet: say so and stop the run
// before anything is written, so that no LUT is made without it. Once quadrell_search is
// linked in, this function becomes `return ClcTrans();` (with "search/clc_trans.h").
int search_not_available() {
  std::printf("ClcTrans: colour transform search not available in this build, no LUT made\n");
  return kSearchUnavailable;
}

SearchFunction g_search = nullptr;

}  // namespace

int run_colour_search() { return g_search != nullptr ? g_search() : search_not_available(); }

SearchFunction replace_colour_search(SearchFunction search) {
  const SearchFunction previous = g_search;
  g_search = search;
  return previous;
}

}  // namespace quadrell
