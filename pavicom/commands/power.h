#pragma once
// Switching the display on and off.
#include "commands/session.h"

namespace pavicom {

// Switches to `on` (1 on, 0 off), or with `next` to the other state of the one read. The
// current state is read first when the handle checks before a set or with `next`; a display
// already in the state (on: 1 or 2) is left alone.
HandlerResult SetPower(Session& session, int on, bool next);

}  // namespace pavicom
