#include "link/new_protocol_link.h"

namespace pavicom {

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

bool NewProtocolLink::NextFrame(int attempts, std::string_view command, std::string& line,
                                std::string& data, int& parsed, int& locked, int& ended) {
  if (!NextLine(attempts, line, locked, ended)) return false;
  parsed = NpParseReply(line, command, data, kValueCapacity);
  return true;
}

void NewProtocolLink::RecordFrameFailure(int parsed, std::string_view line, int& locked) {
  if (parsed == kFrameLocked || parsed == kFrameUnselected) locked = 1;
  status_ = parsed;
  LogReply(kLogError, "Received error message - %s", line);
}

int NewProtocolLink::NpSend(std::string_view command, std::string_view data, int noIdMode,
                            int& locked, int keyCode) {
  locked = 0;
  ResetOutcome();
  if (!SendFrame({displayId_, noIdMode != 0}, command, data, keyCode != 0)) return 0;
  if (keyCode) return 1;
  int attempts = 2 * replyTimeout_;
  for (;;) {
    std::string line;
    std::string reply_data;
    int parsed = 0;
    int ended = 0;
    if (!NextFrame(attempts, command, line, reply_data, parsed, locked, ended)) return ended;
    if (parsed == kFrameWait) {
      attempts = 2 * waitTimeout_;
      continue;
    }
    if (parsed == kFrameOk) return Finish(1);
    RecordFrameFailure(parsed, line, locked);
    return Finish(0);
  }
}

int NewProtocolLink::NpQuery(std::string_view command, std::string_view data, std::string& text,
                             int& locked, int multiLine) {
  text.clear();
  locked = 0;
  ResetOutcome();
  if (!SendFrame({displayId_, false}, command, data, false)) return 0;
  int attempts = 2 * replyTimeout_;
  bool overflow = false;
  for (;;) {
    gotReply_ = 0;
    std::string line;
    std::string reply_data;
    int parsed = 0;
    int ended = 0;
    if (!NextFrame(attempts, command, line, reply_data, parsed, locked, ended)) return ended;
    if (parsed == kFrameOk) {
      if (!multiLine) text = reply_data;
      return Finish(overflow ? 0 : 1);
    }
    if (parsed == kFrameWait) {
      attempts = 2 * waitTimeout_;
      continue;
    }
    if (parsed == kFrameNext && multiLine) {
      if (!overflow && !AppendPart(text, reply_data)) {
        overflow = true;
        LogOverflow();
      }
      continue;
    }
    text = reply_data;
    RecordFrameFailure(parsed, line, locked);
    return Finish(0);
  }
}

}  // namespace pavicom
