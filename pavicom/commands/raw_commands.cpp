/*
 * Runs commands whose text the caller supplies. The raw set and queries go through command_of,
 * where ParseRawCommand prepares the text both as a CR LF line and as command and data, so the
 * link can use either protocol. The exchange runs inside session.Attempt, and a query then takes
 * its reply from session.last(), cuts off an ID suffix and stores it. RemoteKey has no name to
 * strip and checks its text by building a frame. A text that fails these checks ends in kBadOption
 * with no exchange made.
 */
#include "commands/raw_commands.h"

#include "commands/reply_text.h"
#include "link/frame.h"
#include "platform/format.h"
#include "settings/text.h"

namespace pavicom {
namespace {

constexpr size_t kFramedCommand = 4;

// The caller's text without its name, logged after `label`; nothing (logged) when it cannot
// be sent.
std::optional<RawCommand> command_of(Session& session, std::string_view text,
                                     std::string_view name, const char* label) {
  std::optional<RawCommand> raw = ParseRawCommand(session, text, name);
  if (!raw) {
    session.Log(kLogError,
                platform::format("RawCommand: not a command text (%zu characters).", text.size()));
    return raw;
  }
  session.Log(kLogTrace, label + raw->text);
  return raw;
}

// The failure of a raw command: "Cancel" or "ERR" appended.
HandlerResult failed(Session& session, AttemptEnd end) {
  // The list holds one empty key rather than none, so that StoreEach runs once and appends the
  // word without publishing it.
  session.StoreFailure(end, {""}, "Retry Over!");
  return HandlerResult::kFailed;
}

}  // namespace

std::optional<RawCommand> ParseRawCommand(const Session& session, std::string_view text,
                                          std::string_view name) {
  if (starts_with_ignoring_case(text, name)) {
    // The minimum covers a text that is only the name: "command" has 7 characters, 8 are to go, so
    // it becomes empty and the length check refuses it.
    text.remove_prefix(std::min(text.size(), name.size() + 1));
  }
  if (text.size() <= 3 || text.size() > kMaxRawCommand) return std::nullopt;
  RawCommand raw;
  raw.text = std::string(text);
  raw.line = raw.text + "\r\n";
  // "command POWR0001" leaves "POWR0001", split into "POWR" and "0001"; a text of exactly 4
  // characters has empty data.
  raw.command = std::string(text.substr(0, kFramedCommand));
  raw.data = std::string(text.substr(std::min(text.size(), kFramedCommand)));
  const CommandOptions& options = session.options();
  const FrameAddress address{options.displayId, options.noIdMode != 0};
  // The frame is built as a trial and dropped; an empty one refuses the text, whichever protocol
  // the session uses.
  if (NpBuildFrame(address, raw.command, raw.data, false).empty()) return std::nullopt;
  return raw;
}

// The name is matched ignoring case but the command itself is not: "COMMAND FIRM0000" matches,
// "firm0000" does not.
bool EntersBinaryMode(const Session& session, std::string_view text) {
  const std::optional<RawCommand> raw = ParseRawCommand(session, text, "command");
  return raw && raw->text == kEnterBinaryMode;
}

HandlerResult RawGet(Session& session, std::string_view text) {
  const auto raw = command_of(session, text, "command", "RawCommand[Get]: ");
  if (!raw) return HandlerResult::kBadOption;
  const AttemptEnd end =
      session.Attempt([&] { return session.Query(raw->line, raw->command, raw->data); });
  if (end != AttemptEnd::kSuccess) return failed(session, end);
  // The cut comes first because StripIdSuffix looks only at the very end, where a trailing control
  // character would hide the ID.
  std::string value = CutAtControl(session.last().text);
  StripIdSuffix(value);
  session.Store("", value);
  return HandlerResult::kDone;
}

HandlerResult RawSet(Session& session, std::string_view text) {
  const auto raw = command_of(session, text, "command", "RawCommand[Set]: ");
  if (!raw) return HandlerResult::kBadOption;
  const AttemptEnd end = session.Attempt([&] {
    return session.Send(raw->line, raw->command, raw->data, session.options().noIdMode != 0);
  });
  if (end != AttemptEnd::kSuccess) return failed(session, end);
  session.Store("", raw->text);
  return HandlerResult::kDone;
}

HandlerResult RawLines(Session& session, std::string_view text) {
  const auto raw = command_of(session, text, "mlcommand", "RawCommand[Get]: ");
  if (!raw) return HandlerResult::kBadOption;
  const AttemptEnd end = session.Attempt(
      [&] { return session.link().QueryLines({raw->line, raw->command, raw->data}); });
  if (end != AttemptEnd::kSuccess) return failed(session, end);
  // CutAtControl is left out here: the TABs that join the lines are control characters, so it
  // would keep the first line only.
  std::string lines = session.last().text;
  StripIdSuffix(lines);
  if (!session.Store("", lines)) {
    // Dropped, it would have left an empty result that looks like a success.
    session.Log(kLogError, platform::format("Multi-line reply longer than %zu bytes; it is dropped.",
                                       kResultTextLimit));
    // The refused append left the result text unchanged, so this short word can still go in.
    // kRefused gets its code without a look at the last outcome, which is a success here.
    session.Store("", "ERR");
    return HandlerResult::kRefused;
  }
  return HandlerResult::kDone;
}

HandlerResult GetString(Session& session, std::string_view text, bool publish, std::string* out,
                        bool classify) {
  const auto raw = command_of(session, text, "getstring", "GetString[Get]: ");
  if (!raw) return HandlerResult::kBadOption;
  // With stopOnLocked false a LOCKED reply uses up an attempt like other failures, and the run can
  // end as kExhausted but not as kLocked.
  const AttemptEnd end = session.Attempt(
      [&] { return session.Query(raw->line, raw->command, raw->data, classify ? 1 : 0); }, false);
  if (end != AttemptEnd::kSuccess) {
    if (end == AttemptEnd::kExhausted) session.Log(kLogError, "Retry Over!");
    // StoreFailure would append in every case, but with publish off the result text must stay as
    // it was.
    if (publish) session.Store("", end == AttemptEnd::kCancelled ? "Cancel" : "ERR");
    return HandlerResult::kFailed;
  }
  std::string reply = session.last().text;
  StripIdSuffix(reply);
  if (publish) session.Store("", reply);
  if (out != nullptr) *out = reply;
  return HandlerResult::kDone;
}

HandlerResult RemoteKey(Session& session, std::string_view text) {
  session.Log(kLogTrace, "Remocon: " + std::string(text));
  const CommandOptions& options = session.options();
  if (!session.framed()) {
    session.Store("", "ERR");  // the line protocol has no key codes
    return HandlerResult::kRefused;
  }
  if (NpBuildFrame({options.displayId, options.noIdMode != 0}, "", text, true).empty()) {
    return HandlerResult::kBadOption;
  }
  const AttemptEnd end =
      session.Attempt([&] { return session.link().SendKeyCode(text, options.noIdMode != 0); });
  if (end != AttemptEnd::kSuccess) return failed(session, end);
  session.Store("", text);
  return HandlerResult::kDone;
}

}  // namespace pavicom
