#pragma once
// The displays of the simulated line: a daisy chain of one or more units, each with its own
// ID, model and settings, and the ID that an ID lock has selected on the chain.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim::serial {

// The model lines a display can belong to. They differ in the commands they understand and in
// the query that gives their model name:
enum class ModelKind : unsigned {
  kStandard = 0,       // the 4-letter command set; INF1 gives the name
  kProjector = 1,      // the standard set with the projector inputs (ICHK, IVED, IRGB)
  kPanelLine = 2,      // INF1 refused; MNRD0001 gives the name; inputs by IAVD / ITVD
  kModelCode = 3,      // INF1 and MNRD0001 refused; "MNRD1   " gives the maker's model code
  kStandardInput = 4,  // the standard set with the inputs by IAVD / ITVD
  kAscii = 5,          // only the lower-case text commands ("power", "input", "product model")
};

// One bit per model kind, for the sets of kinds that understand a command.
constexpr unsigned kind_bit(ModelKind kind) { return 1u << static_cast<unsigned>(kind); }
// Every kind that speaks the 4-letter command set.
inline constexpr unsigned kFourLetterKinds =
    kind_bit(ModelKind::kStandard) | kind_bit(ModelKind::kProjector) |
    kind_bit(ModelKind::kPanelLine) | kind_bit(ModelKind::kModelCode) |
    kind_bit(ModelKind::kStandardInput);

struct DisplayModel {
  ModelKind kind = ModelKind::kStandard;
  std::string name;  // what the display's model query answers
};

// The model of a kind with its default name: "PV-5501", "PJ-WX4000", "LPNL5500", "TV55M800",
// "SI-3200", "VK-7500".
DisplayModel default_model(ModelKind kind);
// "standard", "projector", "panel", "code", "stdinput" or "ascii", optionally followed by ":"
// and the model name; nothing when the kind is unknown or the name is empty or longer than
// 60 characters.
std::optional<DisplayModel> parse_model(std::string_view text);

struct Display {
  int id = 0;  // 0: no ID assigned
  ModelKind kind = ModelKind::kStandard;
  // Numeric settings by display command ("POWR" -> 1). A setting never written holds the
  // initial value its command declares (commands.h).
  std::map<std::string, int> numbers;
  // Text settings by display command: model name ("INF1"), serial number, firmware version,
  // and the read-only status values.
  std::map<std::string, std::string> texts;
  // The names of the inputs in the text command set ("input hdmi"), by input number.
  std::map<int, std::string> input_names;
  std::string last_remote_key;  // the last remote-control key code received (framed)
  // The LUT memories written over the binary protocol, by memory number: 3D-LUT images of 29479
  // bytes, 1D-LUT images of 6144. A memory never written holds the identity (lut_memory.h).
  std::map<int, std::string> lut3d_images;
  std::map<int, std::string> lut1d_images;
};

struct Chain {
  std::vector<Display> displays;  // in line order: displays[0] is the one at the port
  int selected_id = 0;            // the ID locked by IDLK; 0: none
  // The display (its position) that has switched the line to its binary protocol ("FIRM0000");
  // none: the line protocols are spoken.
  std::optional<size_t> binary_display;
};

// A chain of `count` displays (at least one). Display k (from 0) gets ID ids[k] when given
// (0 elsewhere), its own serial number ("SRNO": "5501" and k + 1 in five digits) and the
// built-in input names; every other setting starts as its command declares.
Chain make_chain(int count, const std::vector<int>& ids = {});

// Gives every display of the chain `model`.
void set_model(Chain& chain, const DisplayModel& model);

// The display holding `id`, or null.
Display* find_display(Chain& chain, int id);

}  // namespace sim::serial
