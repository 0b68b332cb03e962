#pragma once
// Two sets with texts of their own: the display's clock, and the packed input (input and
// multi-screen layout in one text).
#include <string_view>

#include "commands/session.h"

namespace pavicom {

// Sets the display's clock to the local time ("DATEyymmddhhmm", with "+" in no-ID mode), only
// within the first two seconds of a minute: later the minute would be wrong by the time the
// display has it.
HandlerResult SetClock(Session& session);

// Sends "INPE<text>" and, once acknowledged, stores what the text says by position: character
// 0 under "input", 1 under "multi"; for a mode (character 1) other than 0, character 2 under
// "subinput" and by mode 1: 3 "pipsize", 4-6 "pipxpos", 7-9 "pipypos"; 2: 4-6 "mainpos";
// 3: 4-6 "mainpos", 7-9 "pbp2pos". A piece that the text is too short for is not stored.
HandlerResult SetPackedInput(Session& session, std::string_view text);

}  // namespace pavicom
