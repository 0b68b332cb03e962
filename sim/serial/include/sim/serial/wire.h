#pragma once
// The two text protocols of the display on the wire: reading a command line into a Request
// and writing an Outcome as reply lines (without their CR LF).
//
// Line protocol: a 4-character command and a parameter field; "????" queries, "???+" queries
// the whole chain, "%4d" and "%04d" set a value, "%3d+" sets it on the whole chain. A command
// line beginning with a lower-case letter is an ASCII command: its first word is the code.
//
// Framed protocol: "+<id>,<flag>,<kind>,<command>,<data>,XX"; inside a field "\\" stands for a
// backslash and "\," for a comma. Replies: "+<id>,<status>,<command>,<data>,XX" with the
// status words OK, ERR, LOCKED, UNSELECTED, WAIT and NEXT (every line of a multi-line reply
// but the last, which is OK).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/serial/commands.h"

namespace sim::serial {

// A line-protocol command; nothing when it is not one (too short, a code with other than
// upper-case letters and digits).
std::optional<Request> parse_line_command(std::string_view line);

// The reply lines to `outcome`; `id_suffix` appends " %03d" of `responder_id` to a value (a
// display addressed by ID does that).
std::vector<std::string> format_line_reply(const Outcome& outcome, int responder_id,
                                           bool id_suffix);

// The ID field of a frame.
enum class FrameTarget {
  kFirst,     // "X": no ID, the display at the port
  kAll,       // "0": every display
  kDisplay,   // a number 1..255
};

struct FrameCommand {
  FrameTarget target = FrameTarget::kFirst;
  int id = 0;                // for kDisplay
  bool reply_wanted = true;  // flag "1"
  bool remote_key = false;   // kind "R": data is a remote-control key code
  Request request;
};

// A framed command; nothing when the frame is malformed.
std::optional<FrameCommand> parse_frame_command(std::string_view line);

// The fields of a frame line with their escapes undone.
std::vector<std::string> split_frame_fields(std::string_view line);
// `data` with "\" doubled and "," escaped.
std::string escape_frame_data(std::string_view data);

std::vector<std::string> format_frame_reply(const Outcome& outcome, int responder_id,
                                            const Request& request);

// One reply line carrying a bare status word (WAIT, LOCKED, UNSELECTED, ERR, TIMEOUT): the
// word itself in the line protocol, a reply frame in the framed one.
std::string status_line(Protocol protocol, std::string_view word, int responder_id,
                        const std::string& code);

}  // namespace sim::serial
