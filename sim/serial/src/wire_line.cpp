/*
 * Reads one command line, its line end already removed, into a Request, and turns an Outcome back
 * into reply lines that carry no line end either. The first character picks the form: a lower-case
 * letter means a word command, anything else must be a four-character code with its parameter
 * behind it. An empty result means the line has no command's shape. A parameter that is no number
 * still gives a Request, with value unset and the raw text in parameter.
 */
#include <cctype>
#include <cstdio>

#include "sim/serial/wire.h"

namespace sim::serial {
namespace {

bool is_code_char(char c) {
  return std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c));
}

// A number right-aligned in `field` as printf's "%Nd" or "%0Nd" writes it: blanks, an
// optional minus, at least one digit, nothing after.
std::optional<int> aligned_number(std::string_view field) {
  size_t at = 0;
  while (at < field.size() && field[at] == ' ') ++at;
  bool negative = false;
  if (at < field.size() && field[at] == '-') {
    negative = true;
    ++at;
  }
  // Blanks alone or a lone minus have no digit, so "   -" gives no value rather than 0.
  if (at == field.size()) return std::nullopt;
  int value = 0;
  for (; at < field.size(); ++at) {
    if (!std::isdigit(static_cast<unsigned char>(field[at]))) return std::nullopt;
    // The callers pass three or four characters, so the value stays within 9999 and cannot
    // overflow.
    value = value * 10 + (field[at] - '0');
  }
  return negative ? -value : value;
}

}  // namespace

std::optional<Request> parse_line_command(std::string_view line) {
  Request request;
  request.protocol = Protocol::kLine;
  if (!line.empty() && std::islower(static_cast<unsigned char>(line[0]))) {
    const size_t space = line.find(' ');
    // For "power off" the code is "power" and the parameter "off"; without a space, substr up to
    // npos takes the whole line.
    request.code = std::string(line.substr(0, space));
    if (space != std::string_view::npos) request.parameter = std::string(line.substr(space + 1));
    request.query = request.parameter.empty();
    return request;
  }
  if (line.size() < 4) return std::nullopt;
  for (size_t k = 0; k < 4; ++k) {
    if (!is_code_char(line[k])) return std::nullopt;
  }
  request.code = std::string(line.substr(0, 4));
  request.parameter = std::string(line.substr(4));
  const std::string_view field = line.substr(4);
  if (field == "????") {
    request.query = true;
  } else if (field == "???+") {
    request.query = true;
    request.broadcast = true;
  } else if (field.size() == 4 && field[3] == '+') {
    request.value = aligned_number(field.substr(0, 3));
    // " 30+" gives 30 for every display; with "x2y+" broadcast stays false and the plus stays in
    // parameter.
    request.broadcast = request.value.has_value();
  } else if (field.size() == 4) {
    request.value = aligned_number(field);
  } else if (field.size() > 4 && field.back() == '+') {
    // A longer parameter for every display on the chain ("DATE2406011200+").
    request.parameter.pop_back();
    request.broadcast = true;
  }
  return request;
}

std::vector<std::string> format_line_reply(const Outcome& outcome, int responder_id,
                                           bool id_suffix) {
  using Kind = Outcome::Kind;
  switch (outcome.kind) {
    case Kind::kOk:
      return {"OK"};
    case Kind::kValue: {
      if (!id_suffix) return {outcome.text};
      char suffix[16];
      // ID 2 becomes " 002", so "42" goes out as "42 002".
      std::snprintf(suffix, sizeof suffix, " %03d", responder_id);
      return {outcome.text + suffix};
    }
    case Kind::kLines: {
      std::vector<std::string> lines = outcome.lines;
      lines.push_back("OK");
      return lines;
    }
    case Kind::kText:
      return outcome.lines;
    case Kind::kError:
      return {"ERR"};
    case Kind::kLocked:
      return {"LOCKED"};
    case Kind::kUnselected:
      return {"UNSELECTED"};
    case Kind::kSilent:
      break;
  }
  // Silence is an empty list, not a list with an empty line.
  return {};
}

}  // namespace sim::serial
