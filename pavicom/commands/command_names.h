#pragma once
// The names of the named commands. A name's index is the command's identity for both the set
// and the get dispatcher.
#include <string_view>

namespace pavicom {

enum CommandIndex : int {
  kCmdCommand, kCmdPower, kCmdInput, kCmdMulti, kCmdPipSize, kCmdPipPos, kCmdPipInput,
  kCmdPipBlend, kCmdSound, kCmdMainPos, kCmdPbp2Pos, kCmdModel, kCmdVersion, kCmdSerial,
  kCmdTargetId, kCmdSubOff, kCmdBrightMode, kCmdBright, kCmdVolume, kCmdMute, kCmdStandbyCause,
  kCmdSetId, kCmdCheckId, kCmdAllReset, kCmdTemperature, kCmdFan, kCmdUsageTime,
  kCmdResolution, kCmdOffTimer, kCmdBezel, kCmdEnlarge, kCmdElPos, kCmdPowOnDelay,
  kCmdPipPos2, kCmdOsdRotate, kCmdVideoRes, kCmdTempStatus, kCmdStatus, kCmdSubInput,
  kCmdWhiteBalance5, kCmdWhiteBalance15, kCmdGamma, kCmdTimeToOff, kCmdPackedInput,
  kCmdMlCommand, kCmdStdInput, kCmdGetString, kCmdTime, kCmdGetId, kCmdPipSize2, kCmdRemocon,
  kCmdLedBrightness, kCmdPjInput, kCmdTarnInput, kCmdVekoInput,
  kCommandCount
};

// The name of a command ("power" for kCmdPower).
std::string_view CommandName(int index);

// The index of a name, ignoring case: a name whose first 7 characters are "command" is 0 (so
// "command:POWR????" is found), one beginning with "mlcommand" 44 and with "getstring" 46;
// any other name must equal one of the names. -1 when none matches.
int FindCommand(std::string_view name);

}  // namespace pavicom
