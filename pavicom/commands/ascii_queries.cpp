/*
 * Asks a display for its power, input, product model or hardware state with a plain text line and
 * turns the answer into the value the session stores. The query selects the line, the key and the
 * log text; the exchange runs under the session's attempts, and the reply is tidied before it is
 * converted. Input names are translated both ways, with configured names going before the built-in
 * table.
 */
#include "commands/ascii_queries.h"

#include "commands/reply_text.h"
#include "platform/format.h"
#include "settings/text.h"

namespace pavicom {
namespace {

struct AsciiQuerySpec {
  const char* line;
  const char* key;
  const char* log;  // the success line; null: the caller logs
};

AsciiQuerySpec spec_of(AsciiQuery query) {
  switch (query) {
    case AsciiQuery::kPower:
      return {"power\r\n", "power", "Get Power state: %s"};
    case AsciiQuery::kInput:
      return {"input\r\n", "input", "Get Input Source: %s(VEKO Model)"};
    case AsciiQuery::kProductModel:
      return {"product model\r\n", "model", nullptr};
    case AsciiQuery::kStatus:
      break;
  }
  return {"status\r\n", "hard", "Get HW status: %s"};
}

struct NamedInput {
  int number;
  std::string_view name;
  bool builtin;  // the name this build gives the input; else one a display may answer with
};

constexpr NamedInput kInputNames[] = {
    {1, "dvi", true},     {2, "vga", true},          {4, "video", true},
    {10, "hdmi", true},   {10, "hdmi1", false},      {11, "mp", true},
    {13, "hdmi2", true},  {14, "displayport", true}, {14, "displayport1", false},
    {22, "displayport2", true},
};

constexpr std::string_view kInputReply = ">input ";
constexpr size_t kProductModelPrefix = 15;  // ">product model "

bool contains_ignoring_case(std::string_view text, std::string_view part) {
  // Adding the part's size to the position, instead of subtracting it from the text's size, avoids
  // an unsigned wrap: a text shorter than the part gives false without a comparison.
  for (size_t at = 0; at + part.size() <= text.size(); ++at) {
    if (starts_with_ignoring_case(text.substr(at), part)) return true;
  }
  return false;
}

// The input number an ">input <name>" reply names; 0 when none.
int input_of_reply(std::string_view reply) {
  if (!starts_with_ignoring_case(reply, kInputReply)) return 0;
  const std::string_view name = reply.substr(kInputReply.size());
  const InputNames configured = read_input_names();
  for (int n = 1; n <= kMaxNamedInput; ++n) {
    // Unset names are skipped, as an empty one would equal an empty name in the reply. Numbers
    // start at 1, which leaves 0 free to mean no match.
    if (!configured.name(n).empty() && equals_ignoring_case(name, configured.name(n))) return n;
  }
  for (const NamedInput& input : kInputNames) {
    if (equals_ignoring_case(name, input.name)) return input.number;
  }
  return 0;
}

std::string hardware_state(std::string_view reply) {
  // The first match wins, so a reply with both "error:fan" and "error:temp" gives TemperatureErr.
  if (contains_ignoring_case(reply, "error:temp")) return "TemperatureErr";
  if (contains_ignoring_case(reply, "error:fan")) return "FanErr";
  if (contains_ignoring_case(reply, "error:light")) return "BacklightErr";
  if (contains_ignoring_case(reply, "error:system")) return "SystemErr";
  return "OK";
}

}  // namespace

std::string AsciiInputName(int number, const InputNames& names) {
  if (!names.name(number).empty()) return names.name(number);
  for (const NamedInput& input : kInputNames) {
    // Number 10 gives "hdmi" here, not "hdmi1": the entries that are not built in only serve to
    // read replies.
    if (input.builtin && input.number == number) return std::string(input.name);
  }
  return {};
}

int ReadAscii(Session& session, AsciiQuery query, std::string& text) {
  const AsciiQuerySpec spec = spec_of(query);
  const AttemptEnd end =
      session.Attempt([&] { return session.link().ExchangeValue(spec.line, 1, 1); });
  if (end != AttemptEnd::kSuccess) {
    session.StoreFailure(end, {spec.key}, "Retry Over!");
    return 0;
  }
  // The tidying comes before the conversion because power is compared as a whole text: an ID
  // suffix left on ">power off" would turn it into "1".
  text = CutAtControl(session.last().text);
  TrimTrailingSpaces(text);
  StripIdSuffix(text);
  switch (query) {
    case AsciiQuery::kPower:
      text = equals_ignoring_case(text, ">power off") ? "0" : "1";
      break;
    case AsciiQuery::kInput: {
      const int input = input_of_reply(text);
      if (input == 0) return 1;  // an input of no known name: nothing is stored
      text = std::to_string(input);
      break;
    }
    case AsciiQuery::kProductModel:
      // The prefix is cut by length, not compared: ">product model VK-7500" leaves "VK-7500", and
      // a reply of 15 characters or fewer is stored as an empty model.
      text = text.size() > kProductModelPrefix ? text.substr(kProductModelPrefix) : "";
      break;
    case AsciiQuery::kStatus:
      text = hardware_state(text);
      break;
  }
  session.Store(spec.key, text);
  if (spec.log != nullptr) session.Log(kLogTrace, platform::format(spec.log, text.c_str()));
  return 1;
}

}  // namespace pavicom
