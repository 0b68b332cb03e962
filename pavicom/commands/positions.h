#pragma once
// The commands that set two numbers: the PiP position (MHPS and MVPS, or MPOS at once) with
// its corner cycle, and the bezel (BEZH and BEZV).
#include <optional>

#include "commands/option_text.h"
#include "commands/session.h"

namespace pavicom {

// The corner after `current`: x becomes 0 when y is 50 or more, else 100; y becomes 100 when x
// is 50 or more, else 0. So (0, 0) -> (100, 0) -> (100, 100) -> (0, 100) -> (0, 0).
OptionPair NextCorner(OptionPair current);

// Sets the PiP position by MHPS and MVPS, or with no target the next corner (the check
// skipped; an axis that does not change is not sent).
HandlerResult SetPipPosition(Session& session, std::optional<OptionPair> target);
HandlerResult GetPipPosition(Session& session);
// The same by MPOS (both at once, "MPOS%03d%03d").
HandlerResult SetPipPosition2(Session& session, std::optional<OptionPair> target);
HandlerResult GetPipPosition2(Session& session);

HandlerResult SetBezel(Session& session, OptionPair size);
HandlerResult GetBezel(Session& session);

}  // namespace pavicom
