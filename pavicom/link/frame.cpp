#include "link/frame.h"

#include "settings/text.h"

namespace pavicom {
namespace {

// The field that closes every frame.
constexpr std::string_view kFrameEnd = "XX";

struct StatusWord {
  std::string_view word;
  int value;
};

constexpr StatusWord kStatusWords[] = {
    {"OK", kFrameOk},         {"ERR", kFrameError},   {"LOCKED", kFrameLocked},
    {"UNSELECTED", kFrameUnselected}, {"WAIT", kFrameWait}, {"NEXT", kFrameNext},
};

// Splits off the field up to the next comma (the whole rest when there is none).
std::string_view next_field(std::string_view& rest) {
  const size_t comma = rest.find(',');
  const std::string_view field = rest.substr(0, comma);
  rest.remove_prefix(comma == std::string_view::npos ? rest.size() : comma + 1);
  return field;
}

}  // namespace

std::string NpBuildFrame(const FrameAddress& address, std::string_view command,
                         std::string_view data, bool keyCode) {
  std::string frame = "+";
  if (address.noIdMode) {
    frame += "0";
  } else if (address.displayId == 0) {
    frame += "X";
  } else {
    frame += std::to_string(address.displayId);
  }
  frame += keyCode ? ",0,R," : ",1,0,";
  if (!keyCode) frame += command;
  frame += ',';
  for (const char c : data) {
    if (c == '\\' || c == ',') frame += '\\';
    frame += c;
  }
  frame += ',';
  frame += kFrameEnd;
  frame += "\r\n";
  if (frame.size() > kMaxFrameLength) return {};
  return frame;
}

int NpParseReply(std::string_view line, std::string_view command, std::string& data,
                 size_t capacity) {
  data.clear();
  std::string_view rest = line;
  if (next_field(rest).empty()) return kFrameUnparseable;  // "+<id>", not used further
  const std::string_view word = next_field(rest);
  int status = kFrameUnparseable;
  for (const StatusWord& entry : kStatusWords) {
    if (word == entry.word) status = entry.value;
  }
  if (status == kFrameWait || status == kFrameUnparseable) return status;
  if (!equals_ignoring_case(next_field(rest), command)) return kFrameUnparseable;
  // The data runs to the first comma that is not escaped; "\\" is a backslash, "\," a comma,
  // any other backslash stays as it is.
  std::string text;
  size_t at = 0;
  for (; at < rest.size() && rest[at] != ','; ++at) {
    if (rest[at] == '\\' && at + 1 < rest.size() && (rest[at + 1] == '\\' || rest[at + 1] == ',')) {
      ++at;
    }
    text += rest[at];
  }
  // A frame cut short (no closing field after its data) is no answer.
  if (at >= rest.size() || rest.substr(at + 1) != kFrameEnd) return kFrameUnparseable;
  if (text.empty()) return kFrameUnparseable;
  data = text.substr(0, capacity > 0 ? capacity - 1 : 0);
  return status;
}

}  // namespace pavicom
