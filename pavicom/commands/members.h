/*
 * Describes display members as constant data, so that a few shared functions can read or write
 * them without code of their own. An entry's code and key go to the session-level read or write,
 * and its log texts are filled in with the value. Where a member has both a get and a set here,
 * the two use the same code and key, so keep them in step when changing either. The entries are
 * filled by position, and neighbouring texts have the same type, so two swapped texts would still
 * compile.
 */
#pragma once
// The members of the read-a-number and write-a-number families: for each, the display command,
// the result key and its log lines.
#include <string_view>

#include "commands/session.h"

namespace pavicom {

// A get of the read-a-number family.
struct NumberGet {
  // The four characters that name the command, handed on unchanged to ReadNumber.
  std::string_view code;
  std::string_view key;
  // With log_zero null this is a format and needs one "%d"; with log_zero set it is logged as it
  // stands, without the value.
  const char* log;                 // the line after a read, "%d" the value; for an on/off
                                   // member the line for a non-zero value
  const char* log_zero = nullptr;  // an on/off member's line for 0
};

// A set of the write-a-number family.
struct NumberSet {
  // Code and key reach SetNumber together, the code for the display and the key for the result.
  std::string_view code;
  std::string_view key;
  // Null is tested before formatting, so a member without an action line writes silently; SetBezel
  // uses this because it logs both sizes itself.
  const char* action;                 // logged first, "%d" the value (null: none); for an
                                      // on/off member the line for a non-zero value
  const char* unchanged;              // logged when the display had the value (null: none)
  // This is tested before action, so an entry that sets it must set action too, or a non-zero
  // value would log a null text.
  const char* action_zero = nullptr;  // an on/off member's action line for 0
};

// A get of the read-a-text family ("%s" in the log line the text); without a key the text
// is only appended.
struct TextGet {
  std::string_view code;
  std::string_view key;
  // Needs one "%s"; GetText passes the text read as a C string.
  const char* log;
};

// A get of the read-a-pair family ("%d" twice in the log line).
struct PairGet {
  // One query answers with both numbers, so they come from the same exchange.
  std::string_view code;
  std::string_view key1;
  std::string_view key2;
  // The number stored under key1 is printed first, the one under key2 second.
  const char* log;
};

// The text is read into at most kLineCapacity and logged after success; a failed read returns
// kFailed without a line from here.
HandlerResult GetText(Session& session, const TextGet& member);
HandlerResult GetPair(Session& session, const PairGet& member);

// Reads a member and logs its line: ReadNumber's result (the value in `value`), -1 on failure.
int GetNumber(Session& session, const NumberGet& member, int& value);
// The same as GetNumber for callers that need no value: a negative result becomes kFailed, zero or
// more kDone.
HandlerResult GetNumberHandler(Session& session, const NumberGet& member);

// Writes `value` through a member: its action line, SetNumber, its unchanged line when the
// display had the value.
HandlerResult SetNumberMember(Session& session, const NumberSet& member, int value,
                              bool skipCheck = false);

// The gets.
inline constexpr NumberGet kPowerGet{"POWR", "power", "Get Power state: %d"};
// The two gets below store under the same key "input" but ask with other codes, so a caller finds
// the input in one place whichever query was used.
inline constexpr NumberGet kInputGet{"INPS", "input", "Get Input Source: %d"};
inline constexpr NumberGet kStandardInputGet{"IAVD", "input",
                                             "Get Input Source: %d (Standard Model)"};
// The ending of the log line is what tells the three input queries apart in a trace.
inline constexpr NumberGet kProjectorInputGet{"ICHK", "input",
                                              "Get Input Source: %d (Projector Model)"};
inline constexpr NumberGet kMultiGet{"MWIN", "multi", "Get Multi Mode: %d"};
inline constexpr NumberGet kPipSizeGet{"MWSZ", "pipsize", "Get Pip Size: %d"};
// A code and key of its own keep this size apart from "pipsize"; the log lines differ by "(new)".
inline constexpr NumberGet kPipSize2Get{"MPSZ", "pipsize2", "Get Pip Size(new): %d"};
inline constexpr NumberGet kSubInputGet{"MWIP", "subinput", "Get Pip Input source: %d"};
inline constexpr NumberGet kPipBlendGet{"MWBL", "pipblend", "Get Pip alpha blend: %d"};
inline constexpr NumberGet kSoundGet{"MWAD", "sound", "Get Sound Source: %d"};
inline constexpr NumberGet kMainPosGet{"MWPP", "mainpos", "Get Main position: %d"};
inline constexpr NumberGet kPbp2PosGet{"MW2P", "pbp2pos", "Get PbyP2 position: %d"};
// An on/off member: 1 logs "Auto" and 0 logs "Manual", the same order as the words in
// kSubAutoOffWords.
inline constexpr NumberGet kSubOffGet{"MOFF", "suboff", "Get Sub Auto Off Mode: Auto",
                                      "Get Sub Auto Off Mode: Manual"};
inline constexpr NumberGet kBrightModeGet{"BMOD", "brightmode", "Get bright mode: %d"};
inline constexpr NumberGet kBrightGet{"VLMP", "bright", "Get brightness: %d"};
inline constexpr NumberGet kVolumeGet{"VOLM", "volume", "Get volume: %d"};
// A value of 2 would also log "on", since the choice is zero against non-zero.
inline constexpr NumberGet kMuteGet{"MUTE", "mute", "Get Mute: on", "Get Mute: off"};
inline constexpr NumberGet kStandbyCauseGet{"STCA", "standbycause", "Get last standby cause: %d"};
inline constexpr NumberGet kSetIdGet{"IDST", "setid", "Get ID: %d"};
// Zero is the good state here and for the fan below, so a caller must not read 0 as a missing
// value.
inline constexpr NumberGet kTempStatusGet{"DSTA", "tempstatus",
                                          "Get Temperature Status(0 is Normal): %d"};
inline constexpr NumberGet kFanGet{"ERRF", "fan", "Get FAN Status(0 is Normal): %d"};
// The "h" belongs to the log line; the number is printed as read, with no conversion.
inline constexpr NumberGet kUsageTimeGet{"UTIM", "usagetime", "Get UsageTime: %dh"};
inline constexpr NumberGet kOffTimerGet{"OFTM", "offtimer", "Get Off Timer: %dh"};
// A separate query from the off timer above, which has a set below; this one is read but not set
// here.
inline constexpr NumberGet kTimeToOffGet{"OFTR", "timetooff", "Get Time to Off: %dh"};
inline constexpr NumberGet kEnlargeGet{"EMAG", "enlarge", "Get Enlarge magnification: %d"};
inline constexpr NumberGet kElPosGet{"EPOS", "elpos", "Get Enlarge position: %d"};
inline constexpr NumberGet kPowOnDelayGet{"PWOD", "powondelay", "Get Power on Delay: %d"};
// Fixed texts for on and off, so neither line has a "%d".
inline constexpr NumberGet kOsdRotateGet{"OROT", "osdrotate", "Get OSD Rotate: on",
                                         "Get OSD Rotate: off"};
inline constexpr NumberGet kWhiteBalanceGet{"CTMP", "whitebalance5", "Get White Balance: %d"};
inline constexpr NumberGet kGammaGet{"GAMM", "gamma", "Get Gamma: %d"};

// The same code and key as ModelQuery::kInf1 in ReadModel, which limits the text to kModelCapacity
// where GetText uses kLineCapacity.
inline constexpr TextGet kModelGet{"INF1", "model", "Get Model name: %s"};
inline constexpr TextGet kVersionGet{"FMVR", "", "Get Firmware Version: %s"};
inline constexpr TextGet kSerialGet{"SRNO", "serial", "Get Serial Number: %s"};
inline constexpr TextGet kVideoResGet{"RESO", "videores", "Get Video REsolution: %s"};
// The key order must match the log line: "tempint" fills the internal number and "tempext" the
// external one.
inline constexpr PairGet kTemperatureGet{"ERRT", "tempint", "tempext",
                                         "Get Temperature: internal %d / external %d"};
inline constexpr PairGet kResolutionGet{"PXCK", "resw", "resh", "Get PC Resolution: (%d x %d)"};

// The sets.
inline constexpr NumberSet kInputSet{"INPS", "input", "Switch to INPUT-%d.",
                                     "Already the target input is selected."};
// Value 2 logs "Multiscreen Mode: 2." before the write, and the second text follows if the display
// was already in that mode.
inline constexpr NumberSet kMultiSet{"MWIN", "multi", "Multiscreen Mode: %d.",
                                     "Already Target multiscreen mode is selected."};
inline constexpr NumberSet kPipSizeSet{"MWSZ", "pipsize", "PiP Size: %d.",
                                       "Already Target PiP size is selected."};
inline constexpr NumberSet kPipSize2Set{"MPSZ", "pipsize2", "PiP Size(new): %d.",
                                        "Already Target PiP size is selected."};
inline constexpr NumberSet kSubInputSet{"MWIP", "subinput", "PiP Input Switch - %d.",
                                        "Already the target input is selected for PiP."};
inline constexpr NumberSet kPipBlendSet{"MWBL", "pipblend", "PiP Blend (%d).",
                                        "PiP Blend is not changed."};
inline constexpr NumberSet kSoundSet{"MWAD", "sound", "Sound select - %d.",
                                     "Already the target sound is selected."};
inline constexpr NumberSet kMainPosSet{"MWPP", "mainpos", "Main position - %d.",
                                       "Already the target position is selected."};
inline constexpr NumberSet kPbp2PosSet{"MW2P", "pbp2pos", "PbP2 sub position - %d.",
                                       "Already the target position is selected."};
// The zero line comes last because it is the optional field; the unchanged line stands between the
// two action lines.
inline constexpr NumberSet kSubOffSet{"MOFF", "suboff", "Set SubAutoOff - Auto.",
                                      "Sub Auto Off mode is not changed.",
                                      "Set SubAutoOff - Manual"};
inline constexpr NumberSet kBrightModeSet{"BMOD", "brightmode", "Set bright mode - %d.",
                                          "Already the bright mode is selected."};
inline constexpr NumberSet kBrightSet{"VLMP", "bright", "Set brightness - %d.",
                                      "Already the brightness is selected."};
// With no unchanged line, setting a volume the display already has leaves just the action line and
// still succeeds.
inline constexpr NumberSet kVolumeSet{"VOLM", "volume", "Set volume - %d.", nullptr};
// Value 0 logs "Set Mute - Off" and a non-zero value logs "Set Mute - On."; the unchanged line is
// shared by both.
inline constexpr NumberSet kMuteSet{"MUTE", "mute", "Set Mute - On.", "Mute is not changed.",
                                    "Set Mute - Off"};
inline constexpr NumberSet kOffTimerSet{"OFTM", "offtimer", "Set Off Timer - %dh.",
                                        "Already off timer is set as same."};
inline constexpr NumberSet kEnlargeSet{"EMAG", "enlarge", "Set Enlarge magnification - %d.",
                                       "Already Enlarge magnification is selected."};
inline constexpr NumberSet kElPosSet{"EPOS", "elpos", "Set Enlarge position - %d.",
                                     "Already Enlarge position is selected."};
inline constexpr NumberSet kPowOnDelaySet{"PWOD", "powondelay", "Set Power on Delay - %d sec.",
                                          "Already Power on dalay is selected."};
inline constexpr NumberSet kOsdRotateSet{"OROT", "osdrotate", "Set OSD Rotate - On.",
                                         "OSD Rotation is not changed.", "Set OSD Rotate - Off"};
inline constexpr NumberSet kWhiteBalanceSet{"CTMP", "whitebalance5", "Set White Balance - %d.",
                                            "Already White Balance is selected."};
inline constexpr NumberSet kGammaSet{"GAMM", "gamma", "Set Gamma - %d.",
                                     "Already Gamma is selected."};
inline constexpr NumberSet kSetIdSet{"IDST", "setid", "Set ID - %d.", "Already the ID is set."};
// The action has no "%d", so the same line is logged whatever value is written.
inline constexpr NumberSet kStandbyCauseSet{"STCA", "standbycause", "Clear Last Standby cause",
                                            nullptr};
// As above, a fixed action line and no unchanged line, so a success is not logged separately.
inline constexpr NumberSet kAllResetSet{"RSET", "allreset", "Execute All Reset", nullptr};
// SetBezel writes this and the height below as two exchanges, after one line of its own that shows
// both sizes.
inline constexpr NumberSet kBezelWidthSet{"BEZH", "bezelw", nullptr, "Bezel width is not changed."};
inline constexpr NumberSet kBezelHeightSet{"BEZV", "bezelh", nullptr,
                                           "Bezel height is not changed."};

}  // namespace pavicom
