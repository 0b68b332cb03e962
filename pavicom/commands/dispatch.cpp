/*
 * Turns a command index and an option text into one handler call and a result code. RunSet and
 * RunGet find the row by its position, turn away commands without that direction and texts with
 * line breaks, call the handler and pass its outcome through code_of. Many rows are templates
 * instantiated with a member and its range or word list; commands with rules of their own have a
 * written handler. Options are converted to numbers before anything is sent, so a refused one
 * never reaches the display. Steps such as "next" first read the current value from the display.
 */
#include "commands/dispatch.h"

#include "commands/clock_and_packed.h"
#include "commands/command_names.h"
#include "commands/composite_status.h"
#include "commands/display_ids.h"
#include "commands/family_inputs.h"
#include "commands/members.h"
#include "commands/option_text.h"
#include "commands/positions.h"
#include "commands/power.h"
#include "commands/raw_commands.h"
#include "commands/result_codes.h"
#include "commands/value_families.h"
#include "platform/format.h"
#include "settings/text.h"

namespace pavicom {
namespace {

using SetHandler = HandlerResult (*)(Session& session, std::string_view option);
using GetHandler = HandlerResult (*)(Session& session, std::string_view name);

constexpr HandlerResult kBadOption = HandlerResult::kBadOption;
constexpr int kMaxId = 255;
// Inclusive, like the other limits here; the parsers take an exclusive limit, so the callers pass
// one more.
constexpr int kMaxPosition = 100;
// Also the upper limit of the sub inputs and of kCmdLedBrightness, so changing it affects more
// than the input commands.
constexpr int kMaxInput = 100;
constexpr int kMaxLevel = 31;  // brightness and volume by "+" and "-"

bool is_word(std::string_view option, std::string_view word) {
  return equals_ignoring_case(option, word);
}

// The current value of a member, for the "next", "+" and "-" forms.
bool read_current(Session& session, const NumberSet& member, int& value) {
  // Only a negative result is a failure, since 0 is a valid current value. Callers may use the
  // value only after true.
  return ReadNumber(session, member.code, member.key, value) >= 0;
}

// A value that is neither a keyword nor a number within [min, max]: -1.
int number_in(std::string_view option, int min, int max) {
  const int value = ParseOption(option, {}, max + 1);
  // ParseOption gets max + 1 as an exclusive limit. With a range of 1 to 100, "100" passes, "101"
  // is refused by the parser and "0" by this test. Because -1 marks a refusal, min must not be
  // negative.
  return value >= min ? value : -1;
}

// --- the families, as templates over their member --------------------------------------

template <const NumberSet& member, int min, int max>
HandlerResult set_number(Session& session, std::string_view option) {
  const int value = number_in(option, min, max);
  if (value < 0) return kBadOption;
  return SetNumberMember(session, member, value);
}

// The length of the word list is also passed as the limit for numbers, so adding a word to a list
// widens the numeric range along with it.
template <const NumberSet& member, const auto& words>
HandlerResult set_keyword(Session& session, std::string_view option) {
  const Keywords list(words);
  const int value = ParseOption(option, list, list.count);
  if (value < 0) return kBadOption;
  return SetNumberMember(session, member, value);
}

// A value written with no option to speak of (0, without a check).
template <const NumberSet& member>
HandlerResult set_zero(Session& session, std::string_view) {
  // The option is ignored whatever it holds, so a caller cannot choose another value through this
  // handler.
  return SetNumberMember(session, member, 0, true);
}

// The value after the current one by `next_of`, written without a check.
template <const NumberSet& member, int (*next_of)(int)>
HandlerResult set_next(Session& session) {
  int current = 0;
  if (!read_current(session, member, current)) return HandlerResult::kFailed;
  // next_of receives the display's own answer, which need not lie in the range a set accepts, so
  // each such function must give a result for every int. When the read fails, nothing is written.
  return SetNumberMember(session, member, next_of(current), true);
}

// "next", else the keyword list.
template <const NumberSet& member, const auto& words, int (*next_of)(int)>
HandlerResult set_keyword_or_next(Session& session, std::string_view option) {
  if (is_word(option, "next")) return set_next<member, next_of>(session);
  return set_keyword<member, words>(session, option);
}

// "next", else a number 0..max.
template <const NumberSet& member, int max, int (*next_of)(int)>
HandlerResult set_number_or_next(Session& session, std::string_view option) {
  if (is_word(option, "next")) return set_next<member, next_of>(session);
  return set_number<member, 0, max>(session, option);
}

// This and the next three templates are adapters: they fix the member or handler at compile time
// and drop the name, so that each instantiation has the plain GetHandler or SetHandler signature
// and fits in the table as a function pointer.
template <const NumberGet& member>
HandlerResult get_number(Session& session, std::string_view) {
  return GetNumberHandler(session, member);
}

template <const TextGet& member>
HandlerResult get_text(Session& session, std::string_view) {
  return GetText(session, member);
}

template <const PairGet& member>
HandlerResult get_pair(Session& session, std::string_view) {
  return GetPair(session, member);
}

template <HandlerResult (*handler)(Session&)>
HandlerResult no_option(Session& session, std::string_view) {
  return handler(session);
}

// --- the commands with options of their own ----------------------------------------------

// The current value is whatever the display answered: compared, never overflowed.
int previous_pip_size(int current) { return current <= 0 ? 2 : current - 1; }
// Switches between 0 and 1; an unexpected answer such as 7 goes back to 0.
int next_main_position(int current) { return current >= 1 ? 0 : current + 1; }
// Cycles 0, 1, 2 and back to 0; larger answers also restart at 0.
int next_pbp2_position(int current) { return current >= 2 ? 0 : current + 1; }
// Steps through 0, 3, 6 and back to 0. Values in between move up to the next step, so 4 gives 6,
// while 15, which a set accepts, gives 0.
int next_pip_blend(int current) { return current <= 2 ? 3 : current <= 5 ? 6 : 0; }

HandlerResult set_power(Session& session, std::string_view option) {
  if (is_word(option, "next")) return SetPower(session, 0, true);
  const int value = ParseOption(option, kOnOffWords, 2);
  if (value < 0) return kBadOption;
  return SetPower(session, value, false);
}

HandlerResult set_input(Session& session, std::string_view option) {
  // Here "next" is simply the value 0, the same as the option "0"; unlike in set_next, no current
  // value is read.
  const int value = is_word(option, "next") ? 0 : number_in(option, 0, kMaxInput);
  if (value < 0) return kBadOption;
  return SetNumberMember(session, kInputSet, value);
}

HandlerResult set_multi(Session& session, std::string_view option) {
  const bool pip_next = is_word(option, "pipnext");
  // Everything except the two stepping words goes through the ordinary keyword path, so the code
  // below can take an option that is not "pipnext" to be "pbpnext".
  if (!pip_next && !is_word(option, "pbpnext")) {
    return set_keyword<kMultiSet, kScreenModeWords>(session, option);
  }
  int current = 0;
  if (!read_current(session, kMultiSet, current)) return HandlerResult::kFailed;
  // "pipnext" switches between 1 and 0 and enters at 1 from any other mode. "pbpnext" cycles 2, 3,
  // 0 and enters at 2. From mode 3, for example, "pipnext" writes 1 and "pbpnext" writes 0.
  const int value = pip_next ? (current == 1 ? 0 : 1) : (current == 2 ? 3 : current == 3 ? 0 : 2);
  return SetNumberMember(session, kMultiSet, value, true);
}

HandlerResult set_sound(Session& session, std::string_view option) {
  if (is_word(option, "next")) {
    int current = 0;
    if (!read_current(session, kSoundSet, current)) return HandlerResult::kFailed;
    // Switches between 1 and 2; any other answer, 0 included, leads to 1.
    return SetNumberMember(session, kSoundSet, current == 1 ? 2 : 1, true);
  }
  int value = ParseOption(option, kSoundWordsA, 3);
  // The second word list is tried only when the first refuses the option. A result of 0 from
  // either list is refused below, because the sound values start at 1.
  if (value < 0) value = ParseOption(option, kSoundWordsB, 3);
  if (value < 1) return kBadOption;
  return SetNumberMember(session, kSoundSet, value);
}

// brightness and volume: "+" and "-" step from the current value within 0..31.
template <const NumberSet& member, int max>
HandlerResult set_level(Session& session, std::string_view option, const char* at_max,
                        const char* at_min) {
  const bool up = option == "+";
  if (!up && option != "-") return set_number<member, 0, max>(session, option);
  int current = 0;
  if (!read_current(session, member, current)) return HandlerResult::kFailed;
  // At the limit the step counts as done: it is logged, nothing is sent and the caller sees
  // success. "+" at 31 stops here, while "-" at 31 writes 30. The limit is kMaxLevel, not the
  // template's max, which bounds only the numeric form; both callers pass the same value for the
  // two.
  if (up ? current >= kMaxLevel : current <= 0) {
    session.Log(kLogTrace, up ? at_max : at_min);
    return HandlerResult::kDone;
  }
  return SetNumberMember(session, member, up ? current + 1 : current - 1, true);
}

HandlerResult set_bright(Session& session, std::string_view option) {
  return set_level<kBrightSet, kMaxLevel>(session, option,
                                          "Not increased the brightness because of max value.",
                                          "Not decreased the brightness because of min value.");
}

HandlerResult set_volume(Session& session, std::string_view option) {
  return set_level<kVolumeSet, kMaxLevel>(session, option,
                                          "Not increased the volume because of max value.",
                                          "Not decreased the volume because of min value.");
}

template <HandlerResult (*set)(Session&, std::optional<OptionPair>)>
HandlerResult set_position(Session& session, std::string_view option) {
  // An empty optional tells the setter to step by itself, so "next" must not be confused with a
  // failed parse, which also gives an empty optional and is refused below.
  if (is_word(option, "next")) return set(session, std::nullopt);
  const auto pair = ParsePair(option, kMaxPosition + 1);
  if (!pair) return kBadOption;
  return set(session, pair);
}

HandlerResult set_bezel(Session& session, std::string_view option) {
  // There is no "next" form here, and SetBezel takes the pair itself, so it is dereferenced only
  // after the test.
  const auto pair = ParsePair(option, kMaxPosition + 1);
  if (!pair) return kBadOption;
  return SetBezel(session, *pair);
}

HandlerResult set_target_id(Session& session, std::string_view option) {
  // "clear" and "0" both end as ID 0, which releases the lock instead of selecting a display.
  // LockId answers 1 or 0, so its result has to be turned into a HandlerResult.
  const int id = is_word(option, "clear") ? 0 : number_in(option, 0, kMaxId);
  if (id < 0) return kBadOption;
  return LockId(session, id) ? HandlerResult::kDone : HandlerResult::kFailed;
}

HandlerResult set_id(Session& session, std::string_view option) {
  // The two words act on all displays on the line, while a number goes to the addressed one only.
  // They are tested first because number_in knows no words and would refuse them.
  if (is_word(option, "auto") || is_word(option, "clear")) {
    return SetIdForAll(session, is_word(option, "auto"));
  }
  const int id = number_in(option, 0, kMaxId);
  if (id < 0) return kBadOption;
  return SetId(session, id);
}

// "off" is 0.
template <const NumberSet& member, int max>
HandlerResult set_number_or_off(Session& session, std::string_view option) {
  // Writes the same value as the option "0"; the word is handled here because set_number takes
  // numbers only.
  if (is_word(option, "off")) return SetNumberMember(session, member, 0);
  return set_number<member, 0, max>(session, option);
}

// "thru" is 0, "user" the user preset.
template <int max, int user>
HandlerResult set_white_balance(Session& session, std::string_view option) {
  int value = is_word(option, "thru")   ? 0
              : is_word(option, "user") ? user
                                        : number_in(option, 0, user);
  // number_in admits everything up to user, so the gap between max and user is closed here. With
  // 15 and 99, "15" and "99" pass and "20" is refused; with 6 and 6 there is no gap and this test
  // never applies.
  if (value > max && value != user) value = -1;
  if (value < 0) return kBadOption;
  return SetNumberMember(session, kWhiteBalanceSet, value);
}

// An input 1..100, or with "tv1" the TV.
template <HandlerResult (*set)(Session&, int), HandlerResult (*set_tv)(Session&)>
HandlerResult set_family_input(Session& session, std::string_view option) {
  // A family without a TV command passes nullptr, and "tv1" then falls through to number_in and is
  // refused like any other unknown word. The null test has to come first, or the null pointer
  // would be called.
  if (set_tv != nullptr && is_word(option, "tv1")) return set_tv(session);
  const int input = number_in(option, 1, kMaxInput);
  if (input < 0) return kBadOption;
  return set(session, input);
}

// The caller's string query: appended, the reply taken as it comes.
HandlerResult get_string(Session& session, std::string_view text) {
  return GetString(session, text, true, nullptr, false);
}

// --- the table ----------------------------------------------------------------------------

struct NamedCommand {
  // Read only by the compile-time order check; the dispatchers index the table by position and
  // never search for this value.
  CommandIndex index;
  SetHandler set;  // null: no set direction
  GetHandler get;  // null: no get direction
};

// A row must stand at the position of its index. Several rows share a member under different
// rules: kCmdBright and kCmdLedBrightness both write kBrightSet, one within 0..31 and with "+" and
// "-", the other within 0..100 as plain numbers. A change to a shared member therefore reaches
// each command that uses it. The two white balance commands differ in their sets but read through
// the same get.
constexpr NamedCommand kCommands[kCommandCount] = {
    {kCmdCommand, RawSet, RawGet},
    {kCmdPower, set_power, get_number<kPowerGet>},
    {kCmdInput, set_input, get_number<kInputGet>},
    {kCmdMulti, set_multi, get_number<kMultiGet>},
    {kCmdPipSize, set_keyword_or_next<kPipSizeSet, kPipSizeWords, previous_pip_size>,
     get_number<kPipSizeGet>},
    {kCmdPipPos, set_position<SetPipPosition>, no_option<GetPipPosition>},
    {kCmdPipInput, set_number<kSubInputSet, 1, kMaxInput>, get_number<kSubInputGet>},
    {kCmdPipBlend, set_number_or_next<kPipBlendSet, 15, next_pip_blend>,
     get_number<kPipBlendGet>},
    {kCmdSound, set_sound, get_number<kSoundGet>},
    {kCmdMainPos, set_keyword_or_next<kMainPosSet, kMainPositionWords, next_main_position>,
     get_number<kMainPosGet>},
    {kCmdPbp2Pos, set_keyword_or_next<kPbp2PosSet, kPbp2PositionWords, next_pbp2_position>,
     get_number<kPbp2PosGet>},
    {kCmdModel, nullptr, get_text<kModelGet>},
    {kCmdVersion, nullptr, get_text<kVersionGet>},
    {kCmdSerial, nullptr, get_text<kSerialGet>},
    {kCmdTargetId, set_target_id, nullptr},
    {kCmdSubOff, set_keyword<kSubOffSet, kSubAutoOffWords>, get_number<kSubOffGet>},
    {kCmdBrightMode, set_keyword<kBrightModeSet, kBrightModeWords>, get_number<kBrightModeGet>},
    {kCmdBright, set_bright, get_number<kBrightGet>},
    {kCmdVolume, set_volume, get_number<kVolumeGet>},
    {kCmdMute, set_keyword<kMuteSet, kOnOffWords>, get_number<kMuteGet>},
    {kCmdStandbyCause, set_zero<kStandbyCauseSet>, get_number<kStandbyCauseGet>},
    {kCmdSetId, set_id, get_number<kSetIdGet>},
    {kCmdCheckId, nullptr, no_option<CollectDisplayIds>},
    {kCmdAllReset, set_zero<kAllResetSet>, nullptr},
    {kCmdTemperature, nullptr, get_pair<kTemperatureGet>},
    {kCmdFan, nullptr, get_number<kFanGet>},
    {kCmdUsageTime, nullptr, get_number<kUsageTimeGet>},
    {kCmdResolution, nullptr, get_pair<kResolutionGet>},
    {kCmdOffTimer, set_number_or_off<kOffTimerSet, 23>, get_number<kOffTimerGet>},
    {kCmdBezel, set_bezel, no_option<GetBezel>},
    {kCmdEnlarge, set_keyword<kEnlargeSet, kEnlargeWords>, get_number<kEnlargeGet>},
    {kCmdElPos, set_number<kElPosSet, 0, 31>, get_number<kElPosGet>},
    {kCmdPowOnDelay, set_number_or_off<kPowOnDelaySet, 60>, get_number<kPowOnDelayGet>},
    {kCmdPipPos2, set_position<SetPipPosition2>, no_option<GetPipPosition2>},
    {kCmdOsdRotate, set_keyword<kOsdRotateSet, kOnOffWords>, get_number<kOsdRotateGet>},
    {kCmdVideoRes, nullptr, get_text<kVideoResGet>},
    {kCmdTempStatus, nullptr, get_number<kTempStatusGet>},
    {kCmdStatus, nullptr, no_option<ReadStatus>},
    {kCmdSubInput, set_number<kSubInputSet, 1, kMaxInput>, get_number<kSubInputGet>},
    {kCmdWhiteBalance5, set_white_balance<6, 6>, get_number<kWhiteBalanceGet>},
    {kCmdWhiteBalance15, set_white_balance<15, 99>, get_number<kWhiteBalanceGet>},
    {kCmdGamma, set_number<kGammaSet, 0, 2>, get_number<kGammaGet>},
    {kCmdTimeToOff, nullptr, get_number<kTimeToOffGet>},
    {kCmdPackedInput, SetPackedInput, nullptr},
    {kCmdMlCommand, RawLines, RawLines},
    {kCmdStdInput, set_family_input<SetStandardInput, SetStandardTv>, nullptr},
    {kCmdGetString, get_string, get_string},
    {kCmdTime, no_option<SetClock>, nullptr},
    {kCmdGetId, nullptr, no_option<ReadDisplayIds>},
    {kCmdPipSize2, set_number<kPipSize2Set, 0, 64>, get_number<kPipSize2Get>},
    {kCmdRemocon, RemoteKey, nullptr},
    {kCmdLedBrightness, set_number<kBrightSet, 0, kMaxInput>, nullptr},
    {kCmdPjInput, set_family_input<SetProjectorInput, nullptr>, nullptr},
    {kCmdTarnInput, set_family_input<SetTarnInput, SetTarnTv>, nullptr},
    {kCmdVekoInput, set_family_input<SetVekoInput, nullptr>, nullptr},
};

// Catches swapped rows and also a missing one: with too few rows the rest of the array is
// zero-filled, and an index of 0 at a later position fails the comparison. Too many rows do not
// compile at all, as the array size is fixed.
constexpr bool in_index_order() {
  for (int k = 0; k < kCommandCount; ++k) {
    if (kCommands[k].index != k) return false;
  }
  return true;
}
static_assert(in_index_order(), "the table follows the command indices");

// Serves both directions, for a row whose handler is null. "ERR" is stored under the command's
// name, so the result text shows the failure as well as the returned code.
int unsupported(int index, Session& session) {
  const std::string name(CommandName(index));
  session.LogOnce(kLogError, "unsupport command - " + name);
  session.Store(name, "ERR");
  return kResultUnknownCommand;
}

// Only a refused option is logged and stored here, since that is decided before an exchange and a
// handler just returns it. Other failures pass straight to CodeOf. For a get, the option shown in
// the log is the name the caller gave.
int code_of(HandlerResult result, int index, std::string_view option, Session& session) {
  if (result == HandlerResult::kBadOption) {
    const std::string name(CommandName(index));
    session.LogOnce(kLogError, platform::format("unknown command option - [%s] %s", name.c_str(),
                                           std::string(option).c_str()));
    session.Store(name, "ERR");
  }
  return session.CodeOf(result);
}

}  // namespace

int RunSet(int index, std::string_view option, Session& session) {
  // The range test must precede the table access. A bad index returns without a log or a stored
  // value, as it has no command name to report.
  if (index < 0 || index >= kCommandCount) return kResultUnknownCommand;
  const SetHandler set = kCommands[index].set;
  // Tested before the option is looked at, so a command without a set reports that even when its
  // option is bad too.
  if (set == nullptr) return unsupported(index, session);
  // A line break would end the command early and send what follows as a command of its own.
  if (has_line_control(option)) return code_of(HandlerResult::kBadOption, index, option, session);
  return code_of(set(session, option), index, option, session);
}

int RunGet(int index, std::string_view name, Session& session) {
  // The same order as in RunSet: the range, then the null handler, then the text.
  if (index < 0 || index >= kCommandCount) return kResultUnknownCommand;
  const GetHandler get = kCommands[index].get;
  if (get == nullptr) return unsupported(index, session);
  // The name of a raw get holds its command text: refused with a line break as a set's option.
  if (has_line_control(name)) return code_of(HandlerResult::kBadOption, index, name, session);
  return code_of(get(session, name), index, name, session);
}

}  // namespace pavicom
