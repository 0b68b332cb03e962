// The commands that only some model lines understand: the model queries of the lines whose
// INF1 is refused, the standard-model inputs and the projector inputs.
#include <algorithm>
#include <string>
#include <vector>

#include "command_groups.h"

namespace sim::serial {
namespace {

constexpr int kTvInput = 0;  // IAVD 0: the TV tuner

// MNRD: "MNRD0001" answers the model name of a panel line, "MNRD1   " the model code of a
// line that has one; anything else is refused.
Outcome model_read(CommandContext& context) {
  const Display& display = context.display;
  const std::string& field = context.request.parameter;
  const bool name = field == "0001" && display.kind == ModelKind::kPanelLine;
  const bool code = field == "1   " && display.kind == ModelKind::kModelCode;
  if (!name && !code) return Outcome::error("parameter");
  return Outcome::value(context.display.texts.at("INF1"));
}

// IAVD: the input of the standard-model lines (0: TV). Sets come zero-padded ("IAVD0005")
// or left-aligned ("IAVD5   ").
Outcome standard_input(CommandContext& context) {
  if (context.request.query) return Outcome::value(std::to_string(context.display.numbers["IAVD"]));
  const auto value = set_value(context.request);
  if (!value) return Outcome::error("parameter");
  if (*value < 0 || *value > 100) return Outcome::error("range");
  return Outcome::ok(store_number(context.display, "IAVD", *value));
}

// ITVD: the TV input of the standard-model lines; only 0 is a set.
Outcome standard_tv(CommandContext& context) {
  if (context.request.query) return Outcome::error("write only");
  if (set_value(context.request) != 0) return Outcome::error("range");
  return Outcome::ok(store_number(context.display, "IAVD", kTvInput));
}

// ICHK: the projector's input code, read only.
Outcome projector_input(CommandContext& context) {
  if (!context.request.query) return Outcome::error("read only");
  return Outcome::value(std::to_string(context.display.numbers["ICHK"]));
}

// IVED / IRGB: selects a projector input by its code; each takes its own codes.
Command projector_select(std::vector<int> codes) {
  return {[codes = std::move(codes)](CommandContext& context) {
            if (context.request.query) return Outcome::error("write only");
            const auto value = set_value(context.request);
            if (!value) return Outcome::error("parameter");
            if (std::find(codes.begin(), codes.end(), *value) == codes.end()) {
              return Outcome::error("range");
            }
            return Outcome::ok(store_number(context.display, "ICHK", *value));
          },
          Scope::kDisplay, kind_bit(ModelKind::kProjector)};
}

}  // namespace

void add_model_line_commands(CommandTable& table) {
  const unsigned model_reads = kind_bit(ModelKind::kPanelLine) | kind_bit(ModelKind::kModelCode);
  const unsigned standard_inputs =
      kind_bit(ModelKind::kPanelLine) | kind_bit(ModelKind::kStandardInput);
  const unsigned projectors = kind_bit(ModelKind::kProjector);
  table.add("MNRD", {model_read, Scope::kDisplay, model_reads});
  table.add("IAVD", {standard_input, Scope::kDisplay, standard_inputs});
  table.set_initial("IAVD", 1);
  table.add("ITVD", {standard_tv, Scope::kDisplay, standard_inputs});
  table.add("ICHK", {projector_input, Scope::kDisplay, projectors});
  table.set_initial("ICHK", 11);  // input 2 (RGB)
  table.add("IVED", projector_select({21, 22}));       // video inputs 8 and 4
  table.add("IRGB", projector_select({11, 31, 32}));   // inputs 2, 10 and 13
}

}  // namespace sim::serial
