#pragma once
// Frames of the framed protocol: "+<id>,<flag>,<kind>,<command>,<data>,XX" CR LF, the data
// with every backslash doubled and every comma escaped by a backslash.
#include <string>
#include <string_view>

namespace pavicom {

// A frame is at most this many characters, CR LF included.
inline constexpr size_t kMaxFrameLength = 255;

// Values of a parsed reply.
inline constexpr int kFrameOk = -1;
inline constexpr int kFrameWait = -2;
inline constexpr int kFrameNext = -3;
inline constexpr int kFrameUnparseable = 0;
inline constexpr int kFrameError = 1;
inline constexpr int kFrameLocked = 2;
inline constexpr int kFrameUnselected = 3;

struct FrameAddress {
  int displayId = 0;       // 0: no ID ("X")
  bool noIdMode = false;   // "0": the exchange is sent in no-ID mode
};

// The frame for a command (for a query the data is "?"); a remote-control key code has no
// command, kind "R" and asks for no reply. Empty when the frame would be longer than
// kMaxFrameLength: a cut frame would lose its end and never be taken by the display.
std::string NpBuildFrame(const FrameAddress& address, std::string_view command,
                         std::string_view data, bool keyCode);

// Parses one sanitized reply line to `command`: the status value above (kFrameWait at once
// for a WAIT), with the unescaped data (at most capacity - 1 characters) in `data`.
// kFrameUnparseable for a reply without an ID field, with another status word, to another
// command (compared ignoring case), with empty data, or cut short: a frame whose data is not
// followed by its closing ",XX" (and nothing after it) is not whole.
int NpParseReply(std::string_view line, std::string_view command, std::string& data,
                 size_t capacity);

}  // namespace pavicom
