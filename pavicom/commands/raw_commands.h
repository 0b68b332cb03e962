#pragma once
// Commands whose text the caller gives: a raw set or query, a multi-line query, a string query,
// and the remote-control key. Their results are appended without a key.
#include <optional>
#include <string>
#include <string_view>

#include "commands/session.h"

namespace pavicom {

// A raw command text is at most this long, so that with its CR LF it is a line a display
// takes (and a line of the link's own size).
inline constexpr size_t kMaxRawCommand = 253;

// The command in a raw text: the text without its leading name (`name` and the one character
// after it, when it begins with `name`, ignoring case). Nothing when the rest has 3 characters
// or fewer, or more than kMaxRawCommand, or (framed) when its frame would be too long.
struct RawCommand {
  std::string text;     // the rest
  std::string line;     // the rest and CR LF
  std::string command;  // framed: the first 4 characters
  std::string data;     // framed: the rest after them
};
std::optional<RawCommand> ParseRawCommand(const Session& session, std::string_view text,
                                          std::string_view name);

// The raw command that switches a display's line to its binary protocol.
inline constexpr char kEnterBinaryMode[] = "FIRM0000";
// True when the raw set text (with or without its leading name) is kEnterBinaryMode.
bool EntersBinaryMode(const Session& session, std::string_view text);

// A raw set ("command"): acknowledged, the text is appended.
HandlerResult RawSet(Session& session, std::string_view text);
// A raw query ("command" get): the reply is appended.
HandlerResult RawGet(Session& session, std::string_view text);
// A multi-line query ("mlcommand"): the lines, joined by TABs, are appended.
HandlerResult RawLines(Session& session, std::string_view text);
// A string query ("getstring"; with publish off and classify on for the composite status):
// only a cancel stops the attempts. The reply goes to `out` when given and, with publish, is
// appended.
HandlerResult GetString(Session& session, std::string_view text, bool publish, std::string* out,
                        bool classify);
// A remote-control key code (framed handles only): the code is appended once sent.
HandlerResult RemoteKey(Session& session, std::string_view text);

}  // namespace pavicom
