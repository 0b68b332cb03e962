#include "search_stage.h"

#include "search/clc_trans.h"

namespace quadrell {
namespace {

SearchFunction g_search = nullptr;

}  // namespace

int run_colour_search(bool logged) {
  if (g_search != nullptr) return g_search();
  if (logged) return ClcTrans();
  return search::RunSearch(search::SetupFromRunParameters(), OutCLUT_first, OutCLUT_second,
                           nullptr);
}

SearchFunction replace_colour_search(SearchFunction search) {
  const SearchFunction previous = g_search;
  g_search = search;
  return previous;
}

}  // namespace quadrell
