#pragma once
// The colour transform search as the flow runs it: once per ordinary run, after the search
// tables and the pre-filled result tables are ready.

namespace quadrell {

// Runs the search; returns 0 when OutCLUT_first/OutCLUT_second hold its results. `logged`
// false leaves out its progress text.
int run_colour_search(bool logged = true);

// Test seam: replaces the search by `search` (null restores the built-in one) and returns
// the one in use before.
using SearchFunction = int (*)();
SearchFunction replace_colour_search(SearchFunction search);

}  // namespace quadrell
