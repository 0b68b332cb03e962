/*
 * Switches inputs on families that each expect their own command text. Every setter logs the
 * switch and then takes one of three ways out: SetNumber, a fixed-width line written by
 * send_fixed_form, or a ready text given to RawSet. Projector and VEKO inputs are first looked up,
 * and one without an entry returns kBadOption before anything is sent.
 */
#include "commands/family_inputs.h"

#include "commands/ascii_queries.h"
#include "commands/raw_commands.h"
#include "commands/value_families.h"
#include "platform/format.h"

namespace pavicom {
namespace {

struct ProjectorInput {
  int input;
  int code;
  const char* command;  // the video inputs go by IVED, the others by IRGB
};

// The display is sent the code, not the input number, and the command varies by row: input 8 goes
// out as IVED with 21, input 10 as IRGB with 31.
constexpr ProjectorInput kProjectorInputs[] = {
    {2, 11, "IRGB"}, {4, 22, "IVED"}, {8, 21, "IVED"}, {10, 31, "IRGB"}, {13, 32, "IRGB"},
};

const ProjectorInput* projector_input(int input) {
  for (const ProjectorInput& entry : kProjectorInputs) {
    if (entry.input == input) return &entry;
  }
  return nullptr;
}

// A set of `value` with `code` in the "%s%4d" or "%s%04d" form whatever the handle's ID mode,
// without a check.
HandlerResult send_fixed_form(Session& session, const char* code, int value, bool zeroPad,
                              const char* key) {
  // Both forms fill four places: code 11 with IRGB gives "IRGB  11", and the zero-padded ITVD with
  // 0 gives "ITVD0000".
  const std::string line = platform::format(zeroPad ? "%s%04d\r\n" : "%s%4d\r\n", code, value);
  return WriteNumber(session, line, code, value, key) < 0 ? HandlerResult::kFailed
                                                          : HandlerResult::kDone;
}

}  // namespace

int ProjectorInputCode(int input) {
  const ProjectorInput* entry = projector_input(input);
  // 0 can stand for "none" because no entry in the table has the code 0.
  return entry != nullptr ? entry->code : 0;
}

HandlerResult SetStandardInput(Session& session, int input) {
  session.Log(kLogTrace, platform::format("Switch to INPUT-%d (Standard Model).", input));
  return SetNumber(session, input, "IAVD", "stdinput", false, true, true) < 0
             ? HandlerResult::kFailed
             : HandlerResult::kDone;
}

HandlerResult SetStandardTv(Session& session) {
  session.Log(kLogTrace, "Switch to TV (Standard Model).");
  return send_fixed_form(session, "ITVD", 0, true, "stdinput");
}

HandlerResult SetProjectorInput(Session& session, int input) {
  session.Log(kLogTrace, platform::format("Switch to INPUT-%d (Projector Model).", input));
  const ProjectorInput* entry = projector_input(input);
  if (entry == nullptr) return HandlerResult::kBadOption;
  return send_fixed_form(session, entry->command, entry->code, false, "pjinput");
}

HandlerResult SetTarnInput(Session& session, int input) {
  session.Log(kLogTrace, platform::format("Switch to INPUT-%d (Tarn Model).", input));
  // Left-aligned and padded on the right to four places, so input 3 becomes "IAVD3   ".
  return RawSet(session, platform::format("IAVD%-4d", input));
}

HandlerResult SetTarnTv(Session& session) {
  session.Log(kLogTrace, "Switch to TV (Tarn Model).");
  // The TV is input 0 of the same command, with the three trailing spaces that keep the width at
  // four.
  return RawSet(session, "IAVD0   ");
}

HandlerResult SetVekoInput(Session& session, int input) {
  session.Log(kLogTrace, platform::format("Switch to INPUT-%d (VEKO Model).", input));
  // The names are read again on each call, so the lookup uses the settings as they are at that
  // moment.
  const std::string name = AsciiInputName(input, read_input_names());
  if (name.empty()) return HandlerResult::kBadOption;
  return RawSet(session, "input " + name);
}

}  // namespace pavicom
