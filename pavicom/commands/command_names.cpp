/*
 * Maps command names to the index that the set and get dispatchers share, and back, through one
 * table held in the order of CommandIndex.
 */
#include "commands/command_names.h"

#include "settings/text.h"

namespace pavicom {
namespace {

// A name's position must equal its CommandIndex value, so both lists change together. The compiler
// rejects too many names but not too few: a gap at the end would be an empty name, which an empty
// argument matches.
constexpr std::string_view kNames[kCommandCount] = {
    "command",       "power",        "input",         "multi",          "pipsize",
    "pippos",        "pipinput",     "pipblend",      "sound",          "mainpos",
    "pbp2pos",       "model",        "version",       "serial",         "targetid",
    "suboff",        "brightmode",   "bright",        "volume",         "mute",
    "standbycause",  "setid",        "checkid",       "allreset",       "temperature",
    "fan",           "usagetime",    "resolution",    "offtimer",       "bezel",
    "enlarge",       "elpos",        "powondelay",    "pippos2",        "osdrotate",
    "videores",      "tempstatus",   "status",        "subinput",       "whitebalance5",
    "whitebalance15", "gamma",       "timetooff",     "packedinput",    "mlcommand",
    "stdinput",      "getstring",    "time",          "getid",          "pipsize2",
    "remocon",       "led_brightness", "pjinput",     "tarninput",      "vekoinput",
};

}  // namespace

std::string_view CommandName(int index) {
  // An index out of range, such as the -1 of FindCommand, gives an empty name.
  return index >= 0 && index < kCommandCount ? kNames[index] : std::string_view();
}

int FindCommand(std::string_view name) {
  // The raw commands carry their text in the name.
  if (starts_with_ignoring_case(name, kNames[kCmdCommand])) return kCmdCommand;
  if (starts_with_ignoring_case(name, kNames[kCmdMlCommand])) return kCmdMlCommand;
  if (starts_with_ignoring_case(name, kNames[kCmdGetString])) return kCmdGetString;
  // These names are compared whole, so that "pipsize2" is not taken for "pipsize".
  for (int index = 0; index < kCommandCount; ++index) {
    if (equals_ignoring_case(name, kNames[index])) return index;
  }
  return -1;
}

}  // namespace pavicom
