/*
 * Builds one status report from a chain of queries, each depending on the one before. The model
 * name is read first and mapped to a family, which then picks the branch: stop at once, use the
 * text commands, or read power and an input. The general branch goes on to the signal and the
 * hardware state, both of which depend on the power value just read. The values go into the
 * session's store, while the return value tells only how the run ended.
 */
#include "commands/composite_status.h"

#include <string>

#include "commands/ascii_queries.h"
#include "commands/members.h"
#include "commands/model_names.h"
#include "commands/raw_commands.h"
#include "commands/value_families.h"
#include "platform/format.h"
#include "settings/text.h"

namespace pavicom {
namespace {

constexpr char kNone[] = "NONE";
constexpr char kUnknown[] = "----";
constexpr size_t kFlagDigits = 4;
constexpr size_t kStatusPrefix = 4;  // the panel line the status reads by MNRD0001

// A mask may cover several bits, and one of them set is enough to report its error. A mask of 0
// matches nothing, so family 4 never yields TemperatureErr.
struct FlagMasks {
  unsigned power, backlight, fan, sensor, temperature, ac;
};

// The same bit reads differently by family: 0x0010 is BacklightErr for families 4 and 5 but falls
// in the power mask 0x001F of the others, and 0x8000 is TempSensorErr for family 4 but
// TemperatureErr elsewhere.
FlagMasks masks_of(int family) {
  if (family == 4) return {0x002F, 0x0010, 0x2000, 0x8000, 0, 0x1000};
  if (family == 5) return {0x002F, 0x0010, 0x2000, 0x4000, 0x8000, 0x1000};
  return {0x001F, 0x0020, 0x2000, 0x4000, 0x8000, 0x1000};
}

// Families whose status has no hardware part.
bool without_hardware(int family) {
  switch (family) {
    case 1: case 2: case 3: case 6: case 8: case 11: case 14: case 100:
      return true;
    default:
      return false;
  }
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The model name: INF1, and after an error reply to it the other model queries in turn, each
// on an empty result text; "----" when none answers.
bool read_model(Session& session, std::string& model, bool& by_name_query) {
  by_name_query = false;
  if (ReadModel(session, ModelQuery::kInf1, model)) return true;
  // A failure other than an error reply ends the status here, without trying the remaining
  // queries.
  if (session.last().status != kReplyError) return false;
  for (const ModelQuery query :
       {ModelQuery::kNameQuery, ModelQuery::kCodeQuery, ModelQuery::kProductModel}) {
    session.result().clear();
    if (ReadModel(session, query, model)) {
      by_name_query = query == ModelQuery::kNameQuery;
      return true;
    }
  }
  // Clears what the failed queries left before "----" is stored. Returning true leaves it to the
  // family lookup to accept or refuse that name.
  session.result().clear();
  model = kUnknown;
  session.Store("model", model);
  return true;
}

// The text-command family: power, input and, with an input, the hardware state.
HandlerResult text_command_status(Session& session) {
  std::string text;
  if (!ReadAscii(session, AsciiQuery::kPower, text)) return HandlerResult::kFailed;
  if (!ReadAscii(session, AsciiQuery::kInput, text)) return HandlerResult::kFailed;
  session.StoreEach({"resw", "resh", "signal"}, kNone);
  // The outcome is dropped: once power and input are read, a failed status query still ends in
  // kDone.
  ReadAscii(session, AsciiQuery::kStatus, text);
  return HandlerResult::kDone;
}

std::string signal_of(Session& session, int power, int family) {
  if (power != 1) {
    // Unless power is 1, no PXCK is sent; width and height are filled in here so that their keys
    // are still stored.
    session.StoreEach({"resw", "resh"}, kNone);
    return kNone;
  }
  if (family == 8 || family == 14) return kUnknown;
  int width = 0;
  int height = 0;
  if (!ReadPair(session, "PXCK", "resw", "resh", width, height)) return kNone;
  return platform::format("%dx%d", width, height);
}

std::string hardware_of(Session& session, int power, int family) {
  if (power != 1 || without_hardware(family)) return kUnknown;
  std::string reply;
  if (GetString(session, "HWCK0000", false, &reply, true) != HandlerResult::kDone) return kUnknown;
  const int flags = ParseHardwareFlags(reply.substr(0, kModelCapacity - 1));
  return flags < 0 ? kUnknown : std::string(HardwareFlagText(family, static_cast<unsigned>(flags)));
}

}  // namespace

std::string_view HardwareFlagText(int family, unsigned flags) {
  const FlagMasks m = masks_of(family);
  // The order of the tests is the priority: 0x3000 has both the fan and the AC bit and is reported
  // as FanErr.
  if (flags & m.power) return "PowerErr";
  if (flags & m.backlight) return "BacklightErr";
  if (flags & m.fan) return "FanErr";
  if (flags & m.sensor) return "TempSensorErr";
  if (flags & m.temperature) return "TemperatureErr";
  if (flags & m.ac) return "AC DET Err";
  return "OK";
}

int ParseHardwareFlags(std::string_view reply) {
  size_t at = 0;
  while (at < reply.size() && reply[at] == ' ') ++at;
  if (reply.size() - at != kFlagDigits) return -1;
  int flags = 0;
  for (; at < reply.size(); ++at) {
    const int digit = hex_digit(reply[at]);
    if (digit < 0) return -1;
    // Four digits give at most 65535, so the sum cannot overflow and -1 stays free for failure;
    // "1000" becomes 4096, which is the AC bit 0x1000.
    flags = flags * 16 + digit;
  }
  return flags;
}

HandlerResult ReadStatus(Session& session) {
  std::string model;
  bool by_name_query = false;
  if (!read_model(session, model, by_name_query)) return HandlerResult::kFailed;

  const ModelFamily found = session.FamilyOf(model);
  if (!found.found) {
    session.Log(kLogError, platform::format("Get Status: no model family for %s (%s)", model.c_str(),
                                       found.error.c_str()));
    return HandlerResult::kRefused;
  }
  const int family = found.family;
  if (family == kFamilyModelOnly) return HandlerResult::kDone;
  if (family == kFamilyTextCommands) return text_command_status(session);

  int power = 0;
  // Projectors are told by the model name, not by the family number, and their input is asked only
  // when power is 1.
  if (starts_with_ignoring_case(model, "PJ")) {
    if (GetNumber(session, kPowerGet, power) < 0) return HandlerResult::kFailed;
    if (power != 1) return HandlerResult::kDone;
    return GetNumberHandler(session, kProjectorInputGet);
  }
  if (by_name_query) {
    const std::string prefix =
        read_model_name_settings().status_panel_line.substr(0, kStatusPrefix);
    // A model that only the name query could read must pass both tests, or it is refused before
    // power is asked.
    if (family != kFamilyPanelLine || !starts_with_ignoring_case(model, prefix)) {
      session.Log(kLogError, platform::format("Get Status: %s is not of the panel line", model.c_str()));
      return HandlerResult::kRefused;
    }
    if (GetNumber(session, kPowerGet, power) < 0) return HandlerResult::kFailed;
    return GetNumberHandler(session, kStandardInputGet);
  }
  if (GetNumber(session, kPowerGet, power) < 0) return HandlerResult::kFailed;
  if (family == kFamilyStandardInput) return GetNumberHandler(session, kStandardInputGet);
  GetNumberHandler(session, kInputGet);  // its outcome does not decide the status
  // signal_of runs before this Store, so the width and height keys it fills come ahead of
  // "signal".
  session.Store("signal", signal_of(session, power, family));
  session.Store("hard", hardware_of(session, power, family));
  return HandlerResult::kDone;
}

}  // namespace pavicom
