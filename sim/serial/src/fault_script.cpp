/*
 * Reads the faults to inject from text, either as a script with one fault per line or as the
 * numbers for random faults. parse_fault_script cuts the text into lines, strips comments and
 * hands each remaining line to parse_fault, which takes words off the front and lets the fault
 * kind decide how the rest is read. Parsing stops at the first bad line, and the script parser
 * puts the line number before the reason.
 */
#include <cctype>
#include <cstdlib>

#include "sim/serial/faults.h"

namespace sim::serial {
namespace {

struct KindName {
  const char* name;
  FaultKind kind;
};

constexpr KindName kKindNames[] = {
    {"wait", FaultKind::kWait},          {"busy", FaultKind::kBusy},
    {"locked", FaultKind::kLocked},      {"unselected", FaultKind::kUnselected},
    {"error", FaultKind::kError},        {"errortext", FaultKind::kErrorText},
    {"timeout", FaultKind::kTimeout},    {"reply", FaultKind::kReply},
    {"silence", FaultKind::kSilence},    {"garbage", FaultKind::kGarbage},
    {"high", FaultKind::kHighByte},      {"nolf", FaultKind::kNoLineFeed},
    {"split", FaultKind::kSplit},        {"drop", FaultKind::kDrop},
    {"trailing", FaultKind::kTrailing},  {"nack", FaultKind::kNack},
    {"badsum", FaultKind::kBadChecksum},
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Splits off the next blank-separated word of `rest`.
std::string_view next_word(std::string_view& rest) {
  size_t at = 0;
  while (at < rest.size() && is_blank(rest[at])) ++at;
  size_t end = at;
  while (end < rest.size() && !is_blank(rest[end])) ++end;
  // At the end of the text this is an empty word, which parse_fault takes as a missing field.
  const std::string_view word = rest.substr(at, end - at);
  rest.remove_prefix(end);
  return word;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (is_blank(text.front()) || text.front() == '\r')) text.remove_prefix(1);
  while (!text.empty() && (is_blank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// A non-negative decimal of at most 9 digits.
std::optional<long> number(std::string_view word) {
  // Nine digits keep the value at 999999999 or less, which fits a 32-bit int, so the callers'
  // casts lose nothing.
  if (word.empty() || word.size() > 9) return std::nullopt;
  long value = 0;
  for (const char c : word) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// \r, \n, \\ and \xNN; any other backslash stays as it is.
std::string unescape(std::string_view text) {
  std::string out;
  for (size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    // A backslash at the very end has nothing to escape and is kept.
    if (c != '\\' || at + 1 >= text.size()) {
      out += c;
      continue;
    }
    const char next = text[at + 1];
    if (next == 'r' || next == 'n' || next == '\\') {
      out += next == 'r' ? '\r' : next == 'n' ? '\n' : '\\';
      ++at;
    } else if (next == 'x' && at + 3 < text.size() && hex_digit(text[at + 2]) >= 0 &&
               hex_digit(text[at + 3]) >= 0) {
      // "\x4F" becomes 4 * 16 + 15 = 79, the byte 0x4F.
      out += static_cast<char>(hex_digit(text[at + 2]) * 16 + hex_digit(text[at + 3]));
      // Skips three of the four characters; the loop's own step takes the last.
      at += 3;
    } else {
      // Copies only the backslash; the next round adds the character after it, so "\q" stays "\q".
      out += c;
    }
  }
  return out;
}

std::optional<Fault> refuse(std::string* error, std::string message) {
  // `error` may be null when the caller wants no reason.
  if (error) *error = std::move(message);
  return std::nullopt;
}

}  // namespace

bool replaces_answer(FaultKind kind) {
  switch (kind) {
    case FaultKind::kBusy:
    case FaultKind::kLocked:
    case FaultKind::kUnselected:
    case FaultKind::kError:
    case FaultKind::kErrorText:
    case FaultKind::kTimeout:
    case FaultKind::kReply:
    case FaultKind::kSilence:
    case FaultKind::kNack:
      return true;
    // A kind not listed above counts as leaving the answer in place, so a new kind that replaces
    // it needs its own case.
    default:
      return false;
  }
}

// The fields are command, times, kind and then what the kind takes. "MWIN 2 wait 3 500" gives
// times 2, count 3 and a pause of 500 ms. `error` is written only on failure.
std::optional<Fault> parse_fault(std::string_view line, std::string* error) {
  std::string_view rest = line;
  Fault fault;
  const std::string_view command = next_word(rest);
  if (command.empty()) return refuse(error, "no command");
  // For "*" the command field keeps its default.
  if (command != "*") fault.command = std::string(command);
  const std::optional<long> times = number(next_word(rest));
  if (!times) return refuse(error, "times must be a number (0: every command)");
  fault.times = static_cast<int>(*times);
  const std::string_view kind = next_word(rest);
  bool known = false;
  for (const KindName& entry : kKindNames) {
    if (kind == entry.name) {
      fault.kind = entry.kind;
      known = true;
    }
  }
  if (!known) return refuse(error, "unknown fault '" + std::string(kind) + "'");

  switch (fault.kind) {
    case FaultKind::kReply:
    case FaultKind::kGarbage:
    case FaultKind::kTrailing:
      // Trimming comes before unescaping, so a blank at either end survives only when written as
      // "\x20".
      fault.text = unescape(trim(rest));
      if (fault.text.empty()) return refuse(error, "'" + std::string(kind) + "' needs a text");
      // The text takes the whole rest of the line, so the check for leftover words below does not
      // apply.
      return fault;
    case FaultKind::kWait: {
      // Both fields are optional, and one left out keeps the default of Fault. A pause can only
      // follow a line count.
      const std::string_view lines = next_word(rest);
      const std::string_view pause = next_word(rest);
      if (!lines.empty()) {
        const auto n = number(lines);
        if (!n || *n < 1) return refuse(error, "wait: lines must be a number from 1");
        fault.count = static_cast<int>(*n);
      }
      if (!pause.empty()) {
        const auto ms = number(pause);
        if (!ms) return refuse(error, "wait: pause must be milliseconds");
        fault.pause = std::chrono::milliseconds(*ms);
      }
      break;
    }
    case FaultKind::kHighByte: {
      const auto position = number(next_word(rest));
      if (!position) return refuse(error, "high: needs a position");
      fault.position = static_cast<size_t>(*position);
      // For this kind count holds a byte value, 176 unless the line gives another in decimal.
      fault.count = 0xB0;
      const std::string_view byte = next_word(rest);
      if (!byte.empty()) {
        const auto value = number(byte);
        if (!value || *value < 0x80 || *value > 0xFF) return refuse(error, "high: byte must be 128..255");
        fault.count = static_cast<int>(*value);
      }
      break;
    }
    case FaultKind::kSplit: {
      // Both words are taken before either is checked, so a missing one and a malformed one get
      // the same message.
      const auto position = number(next_word(rest));
      const auto ms = number(next_word(rest));
      if (!position || !ms) return refuse(error, "split: needs a position and a pause in ms");
      fault.position = static_cast<size_t>(*position);
      fault.pause = std::chrono::milliseconds(*ms);
      break;
    }
    case FaultKind::kDrop: {
      const auto position = number(next_word(rest));
      if (!position) return refuse(error, "drop: needs a position");
      fault.position = static_cast<size_t>(*position);
      break;
    }
    default:
      break;
  }
  if (!trim(rest).empty()) return refuse(error, "unexpected '" + std::string(trim(rest)) + "'");
  return fault;
}

bool parse_fault_script(std::string_view text, std::vector<Fault>* faults, std::string* error) {
  int line_number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack a newline. Without the special case npos + 1 would wrap to 0, nothing
    // would be removed and the loop would not end.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Counted before blank and comment lines are skipped, so the number in an error matches the
    // script.
    ++line_number;
    // The cut applies inside a reply text too; a "#" meant as data has to be written "\x23".
    const size_t comment = line.find('#');
    if (comment != std::string_view::npos) line = line.substr(0, comment);
    if (trim(line).empty()) continue;
    std::string why;
    std::optional<Fault> fault = parse_fault(line, &why);
    if (!fault) {
      if (error) *error = "line " + std::to_string(line_number) + ": " + why;
      // Faults from earlier lines are already in `faults` at this point and stay there.
      return false;
    }
    faults->push_back(std::move(*fault));
  }
  return true;
}

std::optional<RandomFaults> parse_random_faults(std::string_view text) {
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const size_t second = text.find(',', comma + 1);
  const auto seed = number(text.substr(0, comma));
  // In "7,50,20" the commas are at 1 and 4, so the count is 2 and the field "50". With no second
  // comma the count runs past the end and substr stops there.
  const auto per_mille = number(text.substr(comma + 1, second - comma - 1));
  if (!seed || !per_mille || *per_mille > 1000) return std::nullopt;
  RandomFaults faults;
  faults.seed = static_cast<uint64_t>(*seed);
  faults.per_mille = static_cast<int>(*per_mille);
  if (second != std::string_view::npos) {
    // The third number is optional, but a trailing comma leaves it empty and fails the whole text.
    const auto binary = number(text.substr(second + 1));
    if (!binary || *binary > 1000) return std::nullopt;
    faults.binary_per_mille = static_cast<int>(*binary);
  }
  return faults;
}

}  // namespace sim::serial
