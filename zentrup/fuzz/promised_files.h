#pragma once
// What a mode of the driver promises when it succeeds: the files it writes, each whole and
// readable by the driver's own readers, and its copies equal to what they copy.
#include <string>

#include "modes.h"

namespace zentrup_fuzz {

// Checks the promises of `mode`, run with `args` on `folder`, that returned `result`. Returns
// an empty text when every promise holds (or the mode promises nothing for that result), else
// what is wrong.
std::string broken_promise(int mode, const zentrup::ModeArgs& args, int result);

}  // namespace zentrup_fuzz
