/*
 * Builds the simulated chain of displays and gives it a model. parse_model turns a text such as
 * "panel" or "panel:NAME" into a kind and a name, make_chain creates the units, and set_model
 * writes one model into all of them. The name ends up in the INF1 text, where the model query
 * reads it.
 */
#include "sim/serial/display.h"

#include <algorithm>
#include <cstdio>

namespace sim::serial {
namespace {

constexpr size_t kMaxModelName = 60;

struct KindName {
  const char* word;
  ModelKind kind;
  const char* default_name;
};

constexpr KindName kKinds[] = {
    {"standard", ModelKind::kStandard, "PV-5501"},
    {"projector", ModelKind::kProjector, "PJ-WX4000"},
    {"panel", ModelKind::kPanelLine, "LPNL5500"},
    {"code", ModelKind::kModelCode, "TV55M800"},
    {"stdinput", ModelKind::kStandardInput, "SI-3200"},
    {"ascii", ModelKind::kAscii, "VK-7500"},
};

// The names the text command set gives the inputs, by input number.
const std::map<int, std::string>& builtin_input_names() {
  static const std::map<int, std::string> names = {
      {1, "dvi"},   {2, "vga"},   {4, "video"},        {10, "hdmi"},
      {11, "mp"},   {13, "hdmi2"}, {14, "displayport"}, {22, "displayport2"},
  };
  return names;
}

}  // namespace

DisplayModel default_model(ModelKind kind) {
  for (const KindName& entry : kKinds) {
    if (entry.kind == kind) return {kind, entry.default_name};
  }
  // Reached only for a kind missing from kKinds; it repeats the standard entry.
  return {ModelKind::kStandard, "PV-5501"};
}

std::optional<DisplayModel> parse_model(std::string_view text) {
  const size_t colon = text.find(':');
  const std::string_view word = text.substr(0, colon);
  for (const KindName& entry : kKinds) {
    if (word != entry.word) continue;
    DisplayModel model = default_model(entry.kind);
    if (colon == std::string_view::npos) return model;
    const std::string_view name = text.substr(colon + 1);
    // "panel:" is refused; only a text without a colon gets the default name.
    if (name.empty() || name.size() > kMaxModelName) return std::nullopt;
    model.name = std::string(name);
    return model;
  }
  return std::nullopt;
}

Chain make_chain(int count, const std::vector<int>& ids) {
  Chain chain;
  // A count of 0 or less still yields one unit.
  const int units = std::max(count, 1);
  for (int k = 0; k < units; ++k) {
    Display display;
    // Units beyond the end of `ids` keep the id of a new Display: with two ids and three units,
    // the third does.
    if (static_cast<size_t>(k) < ids.size()) display.id = ids[static_cast<size_t>(k)];
    char serial[16];
    // The first unit gets 550100001, the second 550100002.
    std::snprintf(serial, sizeof serial, "5501%05d", k + 1);
    display.texts["SRNO"] = serial;
    display.input_names = builtin_input_names();
    chain.displays.push_back(std::move(display));
  }
  return chain;
}

void set_model(Chain& chain, const DisplayModel& model) {
  for (Display& display : chain.displays) {
    display.kind = model.kind;
    display.texts["INF1"] = model.name;
  }
}

Display* find_display(Chain& chain, int id) {
  for (Display& display : chain.displays) {
    // With duplicate ids the first unit in the chain wins.
    if (display.id == id) return &display;
  }
  return nullptr;
}

}  // namespace sim::serial
