#pragma once
// The composite status ("status"): the model name, then by the display's family its power,
// input, signal and hardware state, each stored under its key in this order.
#include <string_view>

#include "commands/session.h"

namespace pavicom {

// The display families the status tells apart (the family number of the model code).
inline constexpr int kFamilyModelOnly = 15;  // the model name is all there is
inline constexpr int kFamilyTextCommands = 25;  // the text-command family
inline constexpr int kFamilyPanelLine = 6;
inline constexpr int kFamilyStandardInput = 20;

// The text for a hardware flag word: the first flag set of PowerErr, BacklightErr, FanErr,
// TempSensorErr, TemperatureErr and "AC DET Err" (masks by family), else "OK".
std::string_view HardwareFlagText(int family, unsigned flags);
// The flag word of a HWCK reply: leading spaces, then exactly four hexadecimal digits;
// -1 when the reply is anything else.
int ParseHardwareFlags(std::string_view reply);

HandlerResult ReadStatus(Session& session);

}  // namespace pavicom
