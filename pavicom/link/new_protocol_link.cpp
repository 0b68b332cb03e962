/*
 * Runs exchanges of the framed protocol on top of the serial link's port handling. Each one builds
 * a frame, starts the exchange, then reads and parses reply frames until one ends it or no line
 * comes. A WAIT prolongs the reading, a NEXT adds a part to a multi-line query, and other frames
 * finish the exchange through Finish. The DisplayProtocol overrides only pick the command and data
 * out of CommandText and pass them to these two exchanges.
 */
#include "link/new_protocol_link.h"

namespace pavicom {
namespace {

// The kind of failure a parsed reply frame stands for: the status words, and none for an
// unparseable frame or a NEXT out of place.
ReplyStatus status_of_frame(int parsed) {
  switch (parsed) {
    case kFrameError:
      return kReplyError;
    case kFrameLocked:
      return kReplyLocked;
    case kFrameUnselected:
      return kReplyUnselected;
    default:
      return kReplyNone;
  }
}

}  // namespace

NewProtocolLink::NewProtocolLink(LogSink logger, const LinkSettings& settings, LinkDevices devices,
                                 int displayId)
    : SerialLink(std::move(logger), settings, std::move(devices)), displayId_(displayId) {}

NewProtocolLink::NewProtocolLink(LogSink logger, int displayId)
    : SerialLink(std::move(logger)), displayId_(displayId) {}

bool NewProtocolLink::SendFrame(const FrameAddress& address, std::string_view command,
                                std::string_view data, bool keyCode) {
  const std::string frame = NpBuildFrame(address, command, data, keyCode);
  if (frame.empty()) {
    // Too long for one frame: sending it cut would lose its end.
    Log(kLogError, "Failed to send command.");
    return false;
  }
  return StartExchange(frame);
}

bool NewProtocolLink::NextFrame(int attempts, std::string_view command, FrameReply& reply,
                                ExchangeOutcome& outcome) {
  if (!NextLine(attempts, reply.line, outcome, &reply.overlong)) return false;
  // An overlong line lacks its end, so it isn't parsed at all and `data` stays empty.
  reply.parsed = reply.overlong ? kFrameUnparseable
                                : NpParseReply(reply.line, command, reply.data, kValueCapacity);
  return true;
}

void NewProtocolLink::RecordFrameFailure(const FrameReply& reply, ExchangeOutcome& outcome) {
  outcome.status = status_of_frame(reply.parsed);
  // A plain ERR leaves `locked` false, so it doesn't mark a retry as pointless the way these two
  // do.
  if (reply.parsed == kFrameLocked || reply.parsed == kFrameUnselected) outcome.locked = true;
  if (reply.overlong) {
    RecordOverlong(reply.line);
  } else {
    LogReply(kLogError, "Received error message - %s", reply.line);
  }
}

ExchangeOutcome NewProtocolLink::NpSend(std::string_view command, std::string_view data,
                                        int noIdMode, int keyCode) {
  ExchangeOutcome outcome;
  if (!SendFrame({displayId_, noIdMode != 0}, command, data, keyCode != 0)) return outcome;
  // A key code frame asks for no reply, so waiting for one would only end in silence. ok means
  // written here, not accepted by the display.
  if (keyCode) {
    outcome.ok = true;
    return outcome;
  }
  int attempts = AttemptsFor(replyTimeout_);
  for (;;) {
    // Only the pass that ends the exchange says whether a reply came: a WAIT followed by
    // silence is no reply.
    outcome.gotReply = false;
    FrameReply reply;
    if (!NextFrame(attempts, command, reply, outcome)) return outcome;
    if (reply.parsed == kFrameWait) {
      // Each WAIT replaces the count with a fresh one from the wait timeout, so a display that
      // keeps sending WAIT keeps the exchange going.
      attempts = AttemptsFor(waitTimeout_);
      continue;
    }
    if (reply.parsed != kFrameOk) RecordFrameFailure(reply, outcome);
    return Finish(std::move(outcome), reply.parsed == kFrameOk);
  }
}

ExchangeOutcome NewProtocolLink::NpQuery(std::string_view command, std::string_view data,
                                         int multiLine) {
  ExchangeOutcome outcome;
  if (!SendFrame({displayId_, false}, command, data, false)) return outcome;
  int attempts = AttemptsFor(replyTimeout_);
  // Once a part doesn't fit, later parts are dropped but still read up to the OK, so they are
  // taken off the line; the exchange then ends with ok false.
  bool overflow = false;
  for (;;) {
    outcome.gotReply = false;
    FrameReply reply;
    if (!NextFrame(attempts, command, reply, outcome)) return outcome;
    if (reply.parsed == kFrameOk) {
      // In a multi-line query the OK only closes the list and its data is dropped: NEXT "A", NEXT
      // "B", OK "0" gives A and B joined by a TAB.
      if (!multiLine) outcome.text = reply.data;
      return Finish(std::move(outcome), !overflow);
    }
    if (reply.parsed == kFrameWait) {
      attempts = AttemptsFor(waitTimeout_);
      continue;
    }
    if (reply.parsed == kFrameNext && multiLine) {
      if (!overflow && !AppendPart(outcome.text, reply.data)) {
        overflow = true;
        LogOverflow();
      }
      // `attempts` is left as it is, so after a WAIT the longer or shorter wait count also applies
      // to the frames following this one.
      continue;
    }
    // Parts collected so far are replaced by the data of the failing frame. A NEXT in a
    // single-line query ends here as well, with status kReplyNone.
    outcome.text = reply.data;
    RecordFrameFailure(reply, outcome);
    return Finish(std::move(outcome), false);
  }
}

// The reply count and classification serve the line protocol; here the status word in each frame
// tells what it is.
ExchangeOutcome NewProtocolLink::Query(const CommandText& command, int, int) {
  return NpQuery(command.command, command.data, 0);
}

ExchangeOutcome NewProtocolLink::Send(const CommandText& command, int, bool noIdFrame) {
  return NpSend(command.command, command.data, noIdFrame ? 1 : 0, 0);
}

ExchangeOutcome NewProtocolLink::QueryLines(const CommandText& command) {
  return NpQuery(command.command, command.data, 1);
}

ExchangeOutcome NewProtocolLink::SendKeyCode(std::string_view code, bool noIdMode) {
  return NpSend("", code, noIdMode ? 1 : 0, 1);
}

}  // namespace pavicom
