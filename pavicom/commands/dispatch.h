#pragma once
// The set and get dispatchers over the table of named commands: the option is checked and
// converted, the handler of the direction runs, and its end becomes a result code.
#include <string_view>

#include "commands/session.h"

namespace pavicom {

// Runs the set of command `index` with `option`. 0 success; 5 a name without a set; 6 an
// option out of range or not recognised (both logged, "ERR" stored under the name); else the
// code of the failed exchange.
int RunSet(int index, std::string_view option, Session& session);
// Runs the get of command `index`; the raw commands take their text from `name`. The values
// read are in the session's result text.
int RunGet(int index, std::string_view name, Session& session);

}  // namespace pavicom
