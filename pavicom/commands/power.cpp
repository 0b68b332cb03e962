/*
 * Switches the display with a single SetNumber, after a ReadNumber when the state must be compared
 * or toggled; a failed read ends the command before any write.
 */
#include "commands/power.h"

#include "commands/value_families.h"

namespace pavicom {

HandlerResult SetPower(Session& session, int on, bool next) {
  // Logged before anything is read, "next" included (whose value is still the parsed 0).
  session.Log(kLogTrace, on ? "Power ON." : "Power OFF.");
  if (session.options().checkBeforeSet == 1 || next) {
    session.Log(kLogTrace, "Get to check...");
    int current = 0;
    if (ReadNumber(session, "POWR", "power", current) < 0) return HandlerResult::kFailed;
    if (next) {
      // Every nonzero state toggles to off here, while an on request is skipped for 1 and 2 only,
      // so a state of 3 still gets the write.
      on = current != 0 ? 0 : 1;
      session.Log(kLogTrace, on ? "Next is Power on." : "Next is Power off.");
    } else if (on && (current == 1 || current == 2)) {
      session.Log(kLogTrace, "Already power ON.");
      return HandlerResult::kDone;
    } else if (!on && current == 0) {
      session.Log(kLogTrace, "Already power OFF.");
      return HandlerResult::kDone;
    }
  }
  return SetNumber(session, on, "POWR", "power", true) < 0 ? HandlerResult::kFailed
                                                           : HandlerResult::kDone;
}

}  // namespace pavicom
