#include "search_stage.h"

#include "search/clc_trans.h"

namespace quadrell {
namespace {

SearchFunction g_search = nullptr;

}  // namespace

int run_colour_search() { return g_search != nullptr ? g_search() : ClcTrans(); }

SearchFunction replace_colour_search(SearchFunction search) {
  const SearchFunction previous = g_search;
  g_search = search;
  return previous;
}

}  // namespace quadrell
