/*
 * Reads and writes two-number settings: the picture-in-picture position in two forms, and the
 * bezel size. The first position form and the bezel use one exchange per number, so the first
 * number can be written and the second fail; the second position form sends both in one exchange.
 * A position set without a target first reads the current position and moves to the next corner,
 * and that read also replaces the check for an unchanged value.
 */
#include "commands/positions.h"

#include "commands/members.h"
#include "commands/value_families.h"
#include "platform/format.h"

namespace pavicom {
namespace {

constexpr int kCornerMiddle = 50;
constexpr int kCornerFar = 100;

// Two numbers by two queries (x before y); on success `okLine` ("%d" twice), on a failure of
// either `failureLine` (y is not read when x failed).
bool read_two(Session& session, std::string_view code_x, std::string_view key_x,
              std::string_view code_y, std::string_view key_y, OptionPair& value,
              const char* okLine, const char* failureLine) {
  // The || stops at the first failure, which is what keeps the second query from being sent.
  if (ReadNumber(session, code_x, key_x, value.x) < 0 ||
      ReadNumber(session, code_y, key_y, value.y) < 0) {
    session.Log(kLogError, failureLine);
    return false;
  }
  session.Log(kLogTrace, platform::format(okLine, value.x, value.y));
  return true;
}

bool read_pip_position(Session& session, OptionPair& position) {
  return read_two(session, "MHPS", "pipxpos", "MVPS", "pipypos", position,
                  "Get Pip Position: (%d, %d)", "Pip position cannot be got!");
}

bool read_pip_position2(Session& session, OptionPair& position) {
  // Logs nothing itself, because it also serves the check inside SetPipPosition2; GetPipPosition2
  // adds the line.
  return ReadPair(session, "MPOS", "pipxpos", "pipypos", position.x, position.y) == 1;
}

// The target of a position set: the one given, or without one the corner after the current
// position (`read` into `current`). False when that read failed.
bool position_target(Session& session, std::optional<OptionPair>& target, OptionPair& current,
                     bool (*read)(Session&, OptionPair&)) {
  // A given target leaves `current` unread at (0,0), so callers must not compare with it in that
  // case.
  if (target) return true;
  if (!read(session, current)) return false;
  target = NextCorner(current);
  return true;
}

}  // namespace

OptionPair NextCorner(OptionPair current) {
  // Goes round the corners: (0,0), (100,0), (100,100), (0,100) and back to (0,0). A position in
  // between is first taken to its nearest corner, with 50 counted as far, so (50,50) goes to
  // (0,100).
  return {current.y >= kCornerMiddle ? 0 : kCornerFar, current.x >= kCornerMiddle ? kCornerFar : 0};
}

HandlerResult SetPipPosition(Session& session, std::optional<OptionPair> target) {
  // Noted before position_target fills in the target, since afterwards both cases look alike.
  const bool next = !target;
  OptionPair current;
  if (!position_target(session, target, current, read_pip_position)) return HandlerResult::kFailed;
  session.Log(kLogTrace, platform::format("PiP Position (%d,%d).", target->x, target->y));
  // A corner step from a corner changes one axis, so the other need not be sent. A given target
  // sends both and leaves the comparison to SetNumber.
  const bool send_x = !next || target->x != current.x;
  const bool send_y = !next || target->y != current.y;
  // `next` is passed as skipCheck because the position has just been read. An x that is not sent
  // counts as 0, the same as one found equal.
  const int x = send_x ? SetNumber(session, target->x, "MHPS", "pipxpos", next) : 0;
  if (x < 0) return HandlerResult::kFailed;
  if (x == 0) session.Log(kLogTrace, "x pos is not changed.");
  // Unlike x, y logs "not changed" only when it is not sent (a y found equal logs its own line).
  if (!send_y) {
    session.Log(kLogTrace, "y pos is not changed.");
    return HandlerResult::kDone;
  }
  return SetNumber(session, target->y, "MVPS", "pipypos", next) < 0 ? HandlerResult::kFailed
                                                                     : HandlerResult::kDone;
}

HandlerResult GetPipPosition(Session& session) {
  OptionPair position;
  return read_pip_position(session, position) ? HandlerResult::kDone : HandlerResult::kFailed;
}

HandlerResult SetPipPosition2(Session& session, std::optional<OptionPair> target) {
  const bool next = !target;
  OptionPair current;
  if (!position_target(session, target, current, read_pip_position2)) return HandlerResult::kFailed;
  session.Log(kLogTrace, platform::format("PiP Position2 (%d,%d).", target->x, target->y));
  // A corner step has just read the position, so the check is made for a given target alone.
  if (!next && session.options().checkBeforeSet == 1) {
    session.Log(kLogTrace, "Get to check...");
    if (!read_pip_position2(session, current)) return HandlerResult::kFailed;
    if (current.x == target->x && current.y == target->y) {
      session.Log(kLogTrace, "Pip position is not changed.");
      return HandlerResult::kDone;
    }
  }
  // One form whatever the handle's ID mode; a frame carries the handle's ID.
  const std::string data = platform::format("%03d%03d", target->x, target->y);
  // Each number takes three digits: (50,100) gives "MPOS050100" and the line end.
  const std::string line = "MPOS" + data + "\r\n";
  const AttemptEnd end = session.Attempt([&] { return session.Send(line, "MPOS", data, false); });
  if (end != AttemptEnd::kSuccess) {
    // One exchange carries both numbers, so a failure is stored under both keys.
    session.StoreFailure(end, {"pipxpos", "pipypos"}, "Retry Over!");
    return HandlerResult::kFailed;
  }
  session.Store("pipxpos", std::to_string(target->x));
  session.Store("pipypos", std::to_string(target->y));
  return HandlerResult::kDone;
}

HandlerResult GetPipPosition2(Session& session) {
  OptionPair position;
  if (!read_pip_position2(session, position)) return HandlerResult::kFailed;
  session.Log(kLogTrace, platform::format("Get Pip Position2: (%d, %d)", position.x, position.y));
  return HandlerResult::kDone;
}

HandlerResult SetBezel(Session& session, OptionPair size) {
  session.Log(kLogTrace, platform::format("Set Bezel (%d,%d).", size.x, size.y));
  // The width goes first, and its failure leaves the height unsent.
  if (SetNumberMember(session, kBezelWidthSet, size.x) != HandlerResult::kDone) {
    return HandlerResult::kFailed;
  }
  return SetNumberMember(session, kBezelHeightSet, size.y);
}

HandlerResult GetBezel(Session& session) {
  OptionPair size;
  // These codes and keys must match kBezelWidthSet and kBezelHeightSet, which write the same two
  // values.
  return read_two(session, "BEZH", "bezelw", "BEZV", "bezelh", size, "Get Bezel: (%d, %d)",
                  "Bezel cannot be got!")
             ? HandlerResult::kDone
             : HandlerResult::kFailed;
}

}  // namespace pavicom
