/*
 * Carries out one table entry from members.h as an exchange with the display, followed by a trace
 * line. A get logs after a successful read, so a failed one adds no line here. A set logs its
 * action before writing, so the action line is there even when the write fails.
 */
#include "commands/members.h"

#include "commands/value_families.h"
#include "platform/format.h"

namespace pavicom {

HandlerResult GetText(Session& session, const TextGet& member) {
  std::string text;
  if (!ReadText(session, member.code, member.key, text, kLineCapacity)) {
    return HandlerResult::kFailed;
  }
  session.Log(kLogTrace, platform::format(member.log, text.c_str()));
  return HandlerResult::kDone;
}

HandlerResult GetPair(Session& session, const PairGet& member) {
  int first = 0;
  int second = 0;
  if (!ReadPair(session, member.code, member.key1, member.key2, first, second)) {
    return HandlerResult::kFailed;
  }
  session.Log(kLogTrace, platform::format(member.log, first, second));
  return HandlerResult::kDone;
}

int GetNumber(Session& session, const NumberGet& member, int& value) {
  const int read = ReadNumber(session, member.code, member.key, value);
  if (read < 0) return read;
  // A non-null log_zero marks an on/off member: its lines are fixed texts, and the value just
  // chooses between them.
  if (member.log_zero != nullptr) {
    session.Log(kLogTrace, value != 0 ? member.log : member.log_zero);
  } else {
    session.Log(kLogTrace, platform::format(member.log, value));
  }
  return read;
}

HandlerResult GetNumberHandler(Session& session, const NumberGet& member) {
  int value = 0;
  // Zero or more counts as done; the number itself is dropped, for callers that need no more than
  // the outcome.
  return GetNumber(session, member, value) >= 0 ? HandlerResult::kDone : HandlerResult::kFailed;
}

HandlerResult SetNumberMember(Session& session, const NumberSet& member, int value,
                              bool skipCheck) {
  if (member.action_zero != nullptr) {
    session.Log(kLogTrace, value != 0 ? member.action : member.action_zero);
  } else if (member.action != nullptr) {
    session.Log(kLogTrace, platform::format(member.action, value));
  }
  const int written = SetNumber(session, value, member.code, member.key, skipCheck);
  if (written < 0) return HandlerResult::kFailed;
  // Zero from SetNumber means the display already had the value, which is a success; a positive
  // result adds no line.
  if (written == 0 && member.unchanged != nullptr) session.Log(kLogTrace, member.unchanged);
  return HandlerResult::kDone;
}

}  // namespace pavicom
