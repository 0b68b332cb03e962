#pragma once
// ID management for several displays on one line: the ID lock that selects the display the
// commands go to (taken when the port opens, given back before it closes), setting and reading
// a display's ID, and collecting the IDs on the line.
#include "commands/session.h"

namespace pavicom {

// Selects the display with ID `id` ("IDLK%4d"; 0 selects none); a framed handle addresses by
// frame and sends nothing. 1 / 0.
int LockId(Session& session, int id);
// At port open: the line-protocol form of sets, and the lock of the handle's ID (when it has
// one). 1 / 0.
int LockIdAtOpen(Session& session);
// Before the port closes: the lock given back (when the handle has an ID).
void UnlockIdAtClose(Session& session);

// Gives the addressed display ID `id` (read first when the handle checks before a set).
HandlerResult SetId(Session& session, int id);
// Numbers every display on the line from 1 (`automatic`) or clears every ID.
HandlerResult SetIdForAll(Session& session, bool automatic);
// The IDs on the line, each once ("IDST001+", key "checkid") / as they answer ("IDST???+",
// key "getid"). Line protocol only.
HandlerResult CollectDisplayIds(Session& session);
HandlerResult ReadDisplayIds(Session& session);

}  // namespace pavicom
