#pragma once
// Selecting an input on the display families whose input command is not INPS: the standard
// models (IAVD, ITVD), the projectors (IVED, IRGB), the Tarn models (IAVD left-aligned) and
// the text-command family ("input <name>").
#include "commands/session.h"

namespace pavicom {

HandlerResult SetStandardInput(Session& session, int input);
HandlerResult SetStandardTv(Session& session);
// Inputs 2, 4, 8, 10 and 13 only (codes 11, 22, 21, 31, 32); any other is refused unsent.
HandlerResult SetProjectorInput(Session& session, int input);
HandlerResult SetTarnInput(Session& session, int input);
HandlerResult SetTarnTv(Session& session);
// An input with no name (in "CommonASCIIinfo.ini" or built in) is refused unsent.
HandlerResult SetVekoInput(Session& session, int input);

// The projector's code of an input number; 0 when it has none.
int ProjectorInputCode(int input);

}  // namespace pavicom
