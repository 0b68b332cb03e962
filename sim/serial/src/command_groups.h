#pragma once
// The groups of commands that the tables of standard_commands.cpp are made of, one file each.
#include <map>
#include <optional>
#include <string>

#include "sim/serial/commands.h"

namespace sim::serial {

// Picture, sound, timer and status settings of the 4-letter set (MWIN ... OROT, ERRT ...
// RESO), the packed input (INPE), the clock (DATE) and the hardware flags (HWCK).
void add_setting_commands(CommandTable& table);
// The all-reset (RSET): every numeric setting but the power back to `initial`.
Command all_reset_command(std::map<std::string, int> initial);
// What the model lines add: the model queries (MNRD), the standard-model inputs (IAVD, ITVD)
// and the projector inputs (ICHK, IVED, IRGB).
void add_model_line_commands(CommandTable& table);
// The lower-case text commands of the text-command line ("power", "input", "product model",
// "status").
void add_text_commands(CommandTable& table);

// Stores `value` as the numeric setting `code` of `display`; true when that changed it.
bool store_number(Display& display, const std::string& code, int value);

// The number of a set: the "%4d" / "%04d" value, or a number left-aligned in the parameter
// field ("5   "), as some model lines take it.
std::optional<int> set_value(const Request& request);

}  // namespace sim::serial
