// The lower-case text commands of the text-command line: a command is a line of words, the
// first the command; replies begin with ">" (">power on", ">ok", ">error").
#include <string>

#include "command_groups.h"

namespace sim::serial {
namespace {

Outcome reply(std::string line, bool changed = false) {
  return Outcome::as_is({std::move(line)}, changed);
}

Outcome refused() { return reply(">error"); }

// "power": answers ">power on" / ">power off"; "power on" and "power off" switch it.
Outcome power(CommandContext& context) {
  Display& display = context.display;
  const std::string& word = context.request.parameter;
  if (context.request.query) {
    return reply(display.numbers["POWR"] == 1 ? ">power on" : ">power off");
  }
  if (word != "on" && word != "off") return refused();
  return reply(">ok", store_number(display, "POWR", word == "on" ? 1 : 0));
}

// "input": answers ">input <name>" (the number when the input has no name); "input <name>"
// selects the input of that name.
Outcome input(CommandContext& context) {
  Display& display = context.display;
  if (context.request.query) {
    const int stored = display.numbers["INPS"];
    const auto name = display.input_names.find(stored);
    return reply(">input " +
                 (name != display.input_names.end() ? name->second : std::to_string(stored)));
  }
  for (const auto& [number, name] : display.input_names) {
    if (name == context.request.parameter) {
      return reply(">ok", store_number(display, "INPS", number));
    }
  }
  return refused();
}

// "product model": ">product model <name>".
Outcome product(CommandContext& context) {
  if (context.request.parameter != "model") return refused();
  return reply(">product model " + context.display.texts["INF1"]);
}

// "status": ">status ok", or the error the display has (">status error:fan").
Outcome status(CommandContext& context) {
  if (!context.request.query) return refused();
  const std::string& state = context.display.texts["STATUS"];
  return reply(">status " + (state.empty() ? std::string("ok") : state));
}

}  // namespace

void add_text_commands(CommandTable& table) {
  const unsigned text_line = kind_bit(ModelKind::kAscii);
  table.add("power", {power, Scope::kDisplay, text_line});
  table.add("input", {input, Scope::kDisplay, text_line});
  table.add("product", {product, Scope::kDisplay, text_line});
  table.add("status", {status, Scope::kDisplay, text_line});
}

}  // namespace sim::serial
