// The commands every simulated display knows. Later issues add theirs here, as entries.
#include <cstdio>
#include <string>

#include "command_groups.h"
#include "sim/serial/commands.h"

namespace sim::serial {
namespace {

constexpr int kMaxId = 255;

std::string three_digits(int id) {
  char text[16];
  std::snprintf(text, sizeof text, "%03d", id);
  return text;
}

// IDST: the display's own ID. Addressed to one display it reads or sets that display's ID.
// Sent to the whole chain ("+" form) every display answers on its own line: "???+" with its
// ID in three digits; a number n >= 1 numbers the chain from n in line order and each display
// answers "OK" and its new ID; 0 clears every ID.
Outcome display_id(CommandContext& context) {
  const Request& request = context.request;
  Display& display = context.display;
  if (request.query) {
    if (request.broadcast) return Outcome::as_is({three_digits(display.id)});
    return Outcome::value(std::to_string(display.id));
  }
  if (!request.value || *request.value < 0 || *request.value > kMaxId) {
    return Outcome::error("range");
  }
  int id = *request.value;
  if (request.broadcast && id > 0) id += static_cast<int>(context.position);
  if (id > kMaxId) return Outcome::error("range");
  const bool changed = display.id != id;
  display.id = id;
  if (request.broadcast) return Outcome::as_is({"OK " + three_digits(id)}, changed);
  return Outcome::ok(changed);
}

// IDLK: selects the display with the given ID for the commands that follow (0 selects none,
// and then the first display answers). An ID that no display holds is refused.
Outcome lock_id(CommandContext& context) {
  const Request& request = context.request;
  Chain& chain = context.chain;
  if (request.query) return Outcome::value(std::to_string(chain.selected_id));
  if (!request.value || *request.value < 0 || *request.value > kMaxId) {
    return Outcome::error("range");
  }
  const int id = *request.value;
  if (id != 0 && find_display(chain, id) == nullptr) return Outcome::error("no such ID");
  chain.selected_id = id;
  return Outcome::ok();
}

// DIAG: a multi-line report of the display.
Outcome diagnostics(CommandContext& context) {
  if (!context.request.query) return Outcome::error("read only");
  Display& display = context.display;
  Outcome outcome;
  outcome.kind = Outcome::Kind::kLines;
  outcome.lines = {"MODEL " + display.texts["INF1"], "SERIAL " + display.texts["SRNO"],
                   "FIRMWARE " + display.texts["FMVR"],
                   "POWER " + std::to_string(display.numbers["POWR"])};
  return outcome;
}

// FIRM: "FIRM0000" switches the line to the display's binary protocol (binary_transfer.h) once
// the OK is sent; a query, another value or the "+" form is refused.
Outcome enter_binary_mode(CommandContext& context) {
  const Request& request = context.request;
  if (request.query || request.broadcast || request.value != 0) return Outcome::error("parameter");
  context.chain.binary_display = context.position;
  return Outcome::ok();
}

CommandTable core_commands() {
  CommandTable table;
  table.add_number("POWR", 0, 1, 1);           // power: 0 off, 1 on
  table.add_number("INPS", 0, 100, 1);         // input source
  table.add_number("VLMP", 0, 100, 50);        // brightness (backlight)
  table.add_number("VOLM", 0, 100, 10);        // volume
  table.add_number("MUTE", 0, 1, 0);           // mute
  table.add_number("CTMP", 0, 15, 0, {99});    // white-balance preset, 99: user
  table.add_number("GAMM", 0, 2, 0);           // gamma
  // The model name; the panel and model-code lines refuse INF1 (MNRD gives theirs).
  table.add_text("INF1", "PV-5501",
                 kind_bit(ModelKind::kStandard) | kind_bit(ModelKind::kProjector) |
                     kind_bit(ModelKind::kStandardInput));
  table.add_text("FMVR", "R1.02");             // firmware version
  table.add_text("SRNO", "");                  // serial number (set per display)
  table.add("IDST", {display_id, Scope::kDisplay});
  table.add("DIAG", {diagnostics, Scope::kDisplay});
  add_setting_commands(table);
  add_model_line_commands(table);
  return table;
}

// The all-reset goes in last: it resets every numeric setting of the table.
CommandTable with_all_reset(CommandTable table) {
  table.add("RSET", all_reset_command(table.initial_numbers()));
  return table;
}

}  // namespace

CommandTable line_commands() {
  CommandTable table = core_commands();
  table.add("IDLK", {lock_id, Scope::kChain});
  table.add("FIRM", {enter_binary_mode, Scope::kDisplay});
  add_text_commands(table);
  return with_all_reset(std::move(table));
}

CommandTable frame_commands() { return with_all_reset(core_commands()); }

}  // namespace sim::serial
