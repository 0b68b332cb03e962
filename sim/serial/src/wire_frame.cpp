/*
 * Reads and writes the "+" form of the text protocol, with fields parted by commas and closed by
 * "XX". parse_frame_command() splits a line, checks its fields and fills a Request for a handler;
 * format_frame_reply() turns the handler's Outcome back into lines. Both directions use the same
 * backslash escape, so a comma within the data doesn't start a new field.
 */
#include <cctype>

#include "sim/serial/wire.h"

namespace sim::serial {
namespace {

constexpr int kMaxId = 255;

std::optional<int> decimal(std::string_view text, int max) {
  // Nine characters at most keep the value at or below 999999999, which fits a 32-bit int.
  if (text.empty() || text.size() > 9) return std::nullopt;
  size_t at = 0;
  const bool negative = text[0] == '-';
  if (negative) at = 1;
  if (at == text.size()) return std::nullopt;
  int value = 0;
  for (; at < text.size(); ++at) {
    if (!std::isdigit(static_cast<unsigned char>(text[at]))) return std::nullopt;
    value = value * 10 + (text[at] - '0');
  }
  // The limit is on the size without the sign: with a max of 255, -300 is refused but -5 passes,
  // so callers check the lower end themselves.
  if (value > max) return std::nullopt;
  return negative ? -value : value;
}

std::string frame(int responder_id, std::string_view status, const std::string& code,
                  std::string_view data) {
  // Only the data is escaped. ID 3, "OK", "VOLM" and "10" give "+3,OK,VOLM,10,XX".
  return "+" + std::to_string(responder_id) + "," + std::string(status) + "," + code + "," +
         escape_frame_data(data) + ",XX";
}

}  // namespace

std::vector<std::string> split_frame_fields(std::string_view line) {
  // Begins with one field, so an empty line gives one empty field and a closing comma adds
  // another.
  std::vector<std::string> fields(1);
  for (size_t at = 0; at < line.size(); ++at) {
    const char c = line[at];
    // A backslash escapes only a backslash or a comma; before anything else it stays in the text.
    // "a\,b" is the single field "a,b".
    if (c == '\\' && at + 1 < line.size() && (line[at + 1] == '\\' || line[at + 1] == ',')) {
      fields.back() += line[++at];
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

std::string escape_frame_data(std::string_view data) {
  std::string escaped;
  for (const char c : data) {
    if (c == '\\' || c == ',') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

std::optional<FrameCommand> parse_frame_command(std::string_view line) {
  if (line.empty() || line[0] != '+') return std::nullopt;
  const std::vector<std::string> fields = split_frame_fields(line.substr(1));
  // ID, flag, kind, command, data, and the "XX" that closes the frame.
  if (fields.size() != 6 || fields[5] != "XX") return std::nullopt;
  FrameCommand command;
  const std::string& id = fields[0];
  if (id == "X") {
    command.target = FrameTarget::kFirst;
  } else if (id == "0") {
    command.target = FrameTarget::kAll;
  } else {
    const std::optional<int> number = decimal(id, kMaxId);
    // A plain "0" was taken as the whole chain above, but "00" gets here, reads as 0 and is
    // refused.
    if (!number || *number < 1) return std::nullopt;
    command.target = FrameTarget::kDisplay;
    command.id = *number;
  }
  if (fields[1] != "0" && fields[1] != "1") return std::nullopt;
  command.reply_wanted = fields[1] == "1";
  Request& request = command.request;
  request.protocol = Protocol::kFramed;
  request.broadcast = command.target == FrameTarget::kAll;
  request.parameter = fields[4];
  // Returns before the command field is checked, so a key frame leaves the code empty and carries
  // its key in the parameter.
  if (fields[2] == "R") {
    command.remote_key = true;
    return command;
  }
  if (fields[2] != "0" || fields[3].size() != 4) return std::nullopt;
  request.code = fields[3];
  if (request.parameter == "?") {
    request.query = true;
  } else {
    // Data that isn't a number leaves the value empty and the frame still parses; the handler
    // judges the raw parameter.
    request.value = decimal(request.parameter, 99999999);
  }
  return command;
}

std::vector<std::string> format_frame_reply(const Outcome& outcome, int responder_id,
                                            const Request& request) {
  using Kind = Outcome::Kind;
  const std::string& code = request.code;
  switch (outcome.kind) {
    case Kind::kOk:
      // The data field of a reply is never empty: a set is acknowledged with its data.
      return {frame(responder_id, "OK", code, request.parameter.empty() ? "OK" : request.parameter)};
    case Kind::kValue:
      return {frame(responder_id, "OK", code, outcome.text)};
    case Kind::kLines: {
      std::vector<std::string> lines;
      for (const std::string& line : outcome.lines) lines.push_back(frame(responder_id, "NEXT", code, line));
      // The closing "END" tells the reader that no more NEXT lines follow, and is sent even for an
      // empty report.
      lines.push_back(frame(responder_id, "OK", code, "END"));
      return lines;
    }
    case Kind::kText: {
      std::vector<std::string> lines;
      for (const std::string& line : outcome.lines) lines.push_back(frame(responder_id, "OK", code, line));
      return lines;
    }
    case Kind::kError:
      return {frame(responder_id, "ERR", code, outcome.text.empty() ? "error" : outcome.text)};
    case Kind::kLocked:
      return {frame(responder_id, "LOCKED", code, "locked")};
    case Kind::kUnselected:
      return {frame(responder_id, "UNSELECTED", code, "unselected")};
    case Kind::kSilent:
      break;
  }
  return {};
}

std::string status_line(Protocol protocol, std::string_view word, int responder_id,
                        const std::string& code) {
  if (protocol == Protocol::kLine) return std::string(word);
  std::string data;
  // The word in lower case fills the data field: "+1,TIMEOUT,POWR,timeout,XX".
  for (const char c : word) data += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return frame(responder_id, word, code, data);
}

}  // namespace sim::serial
