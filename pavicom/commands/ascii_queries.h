#pragma once
// The text-command set of one display family: lower-case command lines ("power", "input",
// "product model", "status") answered by lines beginning with ">".
#include <string>
#include <string_view>

#include "commands/session.h"
#include "settings/input_names.h"

namespace pavicom {

enum class AsciiQuery {
  kPower,         // "power": "0" for ">power off", else "1"; key "power"
  kInput,         // "input": the input number of ">input <name>"; key "input"
  kProductModel,  // "product model": the reply without its first 15 characters; key "model"
  kStatus,        // "status": TemperatureErr, FanErr, BacklightErr, SystemErr, OK; key "hard"
};

// Sends the query (on a framed handle too: the text commands are lines), converts the reply
// and stores it under the query's key. An input reply that names no known input succeeds
// without storing anything, with the reply as `text`. 1 / 0.
int ReadAscii(Session& session, AsciiQuery query, std::string& text);

// The name input `number` has in the text commands: the one "CommonASCIIinfo.ini" gives, else
// the built-in one (1 dvi, 2 vga, 4 video, 10 hdmi, 11 mp, 13 hdmi2, 14 displayport,
// 22 displayport2); empty when it has none.
std::string AsciiInputName(int number, const InputNames& names);

}  // namespace pavicom
