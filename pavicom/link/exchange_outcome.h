#pragma once
// What one exchange on the line brought: the command layer derives its result code from this
// value alone, so nothing of an earlier exchange can leak into it.
#include <string>
#include <string_view>

namespace pavicom {

// The kind of reply that ended an exchange in failure, for either protocol.
enum ReplyStatus : int {
  kReplyNone = 0,  // no status reply: silence, an unknown or unparseable reply, a cut frame
  kReplyError = 1,
  kReplyLocked = 2,
  kReplyUnselected = 3,
};

struct ExchangeOutcome {
  bool ok = false;          // acknowledged, or the value, lines or IDs taken
  ReplyStatus status = kReplyNone;
  bool gotReply = false;    // the last pass of read attempts brought a line
  bool cancelled = false;   // the caller's cancel flag ended it
  bool locked = false;      // LOCKED or UNSELECTED came: retrying is pointless
  std::string text;         // the value, the joined lines, the framed data or the ID list
};

// A command as each protocol sends it: the line protocol's text (CR LF included), the framed
// protocol's command and data.
struct CommandText {
  std::string_view line;
  std::string_view command;
  std::string_view data;
};

// How a handle's commands reach the display: the line protocol or the framed one. The command
// layer picks the protocol through this interface.
class DisplayProtocol {
 public:
  virtual ~DisplayProtocol() = default;

  virtual bool framed() const = 0;
  // A query (classify 0 takes any line as the value on the line protocol).
  virtual ExchangeOutcome Query(const CommandText& command, int expectedReplies,
                                int classify) = 0;
  // A set; framed, noIdFrame sends it to ID "0".
  virtual ExchangeOutcome Send(const CommandText& command, int expectedReplies,
                               bool noIdFrame) = 0;
  // A multi-line query: the parts joined by TABs.
  virtual ExchangeOutcome QueryLines(const CommandText& command) = 0;
  // A remote-control key code (not answered); only the framed protocol has them.
  virtual ExchangeOutcome SendKeyCode(std::string_view code, bool noIdMode) = 0;
};

}  // namespace pavicom
