/*
 * Builds the query or set text for a command code, runs it through the session and stores the
 * outcome under the caller's key. Both numeric reads share one helper, which also logs and stores
 * their failures, so on false its callers just return their own failure value. A set may first
 * read the current value through the same numeric read and is skipped when that already matches.
 * In each case the reply is taken from the session after the attempts have ended.
 */
#include "commands/value_families.h"

#include <algorithm>

#include "commands/model_names.h"
#include "commands/reply_text.h"
#include "platform/format.h"
#include "settings/text.h"

namespace pavicom {
namespace {

constexpr char kQuerySuffix[] = "????\r\n";
constexpr size_t kParameterCode = 8;  // a code with its own parameter: "MNRD0001"

// The projector's input codes as input numbers.
int projector_input_number(int code) {
  // Codes 11 and 23 both become 2, so the code can't be recovered from the number. A code not
  // listed passes through unchanged.
  switch (code) {
    case 11:
    case 23:
      return 2;
    case 21:
      return 8;
    case 22:
      return 4;
    case 31:
      return 10;
    case 32:
      return 13;
    default:
      return code;
  }
}

// One query of the numeric families; false (with the failure stored under `keys`) when every
// attempt failed or the reply is not a number. `text` is the reply, cut, without ID suffix.
bool query_number(Session& session, std::string_view code,
                  std::initializer_list<std::string_view> keys, std::string& text) {
  const std::string line = std::string(code) + kQuerySuffix;
  const AttemptEnd end = session.Attempt([&] { return session.Query(line, code, "?"); });
  if (end != AttemptEnd::kSuccess) {
    session.StoreFailure(end, keys, "Get Status: Retry Over!");
    return false;
  }
  const std::string& reply = session.last().text;
  if (!BeginsLikeNumber(reply)) {
    session.Log(kLogError, platform::format("Received unexpected reply(%s).", reply.c_str()));
    session.StoreEach(keys, "ERR");
    return false;
  }
  text = CutAtControl(reply);
  StripIdSuffix(text);
  return true;
}

}  // namespace

int ReadNumber(Session& session, std::string_view code, std::string_view key, int& value) {
  std::string text;
  if (!query_number(session, code, {key}, text)) return -1;
  value = LeadingNumber(text);
  // The translation needs both this key and this code. A reply of 21 is stored as "8" and `value`
  // becomes 8; when the number doesn't change, the reply's own text is stored.
  if (key == "input" && code == "ICHK") {
    const int number = projector_input_number(value);
    if (number != value) text = std::to_string(number);
    value = number;
  } else if (key == "input" && code == "IAVD" && value == 0) {
    // Only the stored text changes here: `value` stays 0 and so does the return value.
    text = "TV";
  }
  session.Store(key, text);
  // Clamping keeps a negative reading apart from the failure code: a reply of -1 returns 0, with
  // -1 in `value`.
  return std::max(value, 0);
}

int ReadPair(Session& session, std::string_view code, std::string_view key1,
             std::string_view key2, int& first, int& second) {
  std::string text;
  if (!query_number(session, code, {key1, key2}, text)) return 0;
  const size_t comma = text.find(',');
  // Only the part before the comma is checked. "12,34" passes, while "12" without a comma or "1
  // 2,3" is refused.
  const bool numeric_before =
      comma != std::string::npos &&
      std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(comma),
                  [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
  // Set before the check, so `first` changes even when the pair is refused, while `second` keeps
  // the caller's value.
  first = LeadingNumber(text);
  if (!numeric_before) {
    session.Log(kLogError, platform::format("It may be one parameter only(%s).", text.c_str()));
    session.StoreEach({key1, key2}, "ERR");
    return 0;
  }
  second = LeadingNumber(std::string_view(text).substr(comma + 1));
  session.Store(key1, text.substr(0, comma));
  session.Store(key2, text.substr(comma + 1));
  return 1;
}

int ReadText(Session& session, std::string_view code, std::string_view key, std::string& text,
             size_t capacity) {
  const bool own_parameter = code.size() == kParameterCode;
  const std::string line = std::string(code) + (own_parameter ? "\r\n" : kQuerySuffix);
  const std::string_view command = own_parameter ? code.substr(0, 4) : code;
  const std::string_view data = own_parameter ? code.substr(4) : "?";
  const AttemptEnd end = session.Attempt([&] { return session.Query(line, command, data); });
  if (end != AttemptEnd::kSuccess) {
    session.StoreFailure(end, {key}, "Retry Over!");
    return 0;
  }
  const std::string& reply = session.last().text;
  // Cutting to the capacity comes first, so spaces that end up last through the cut are trimmed
  // too. A capacity of 0 gives an empty text instead of wrapping round.
  text = CutAtControl(std::string_view(reply).substr(0, capacity > 0 ? capacity - 1 : 0));
  TrimTrailingSpaces(text);
  StripIdSuffix(text);
  if (equals_ignoring_case(code, kModelCodeQuery)) {
    text = ApplyModelNameRules(text, read_model_name_settings());
  }
  session.Store(key, text);
  return 1;
}

std::string SetText(const Session& session, std::string_view code, int value, bool zeroPad) {
  const std::string command(code);
  // Zero padding wins over the ID mode. The value 5 becomes "0005" here, "   5" with idLockMode 1
  // and "  5+" otherwise; the widths are minimums, so longer numbers are not cut.
  if (zeroPad) return platform::format("%s%04d\r\n", command.c_str(), value);
  if (session.options().idLockMode == 1) return platform::format("%s%4d\r\n", command.c_str(), value);
  return platform::format("%s%3d+\r\n", command.c_str(), value);
}

int SetNumber(Session& session, int value, std::string_view code, std::string_view key,
              bool skipCheck, bool zeroPad, bool ignoreCheckFailure) {
  if (!skipCheck && session.options().checkBeforeSet == 1) {
    session.Log(kLogTrace, "Get to check...");
    int current = 0;
    // This read also stores under `key`, even when no write follows. For ICHK under "input" the
    // comparison is with the translated number.
    const bool read = ReadNumber(session, code, key, current) >= 0;
    if (!read && !ignoreCheckFailure) return -1;
    // `read` is tested again because after an ignored failure `current` may still be its initial
    // 0, which would pass for a match when setting 0.
    if (read && current == value) return 0;
  }
  return WriteNumber(session, SetText(session, code, value, zeroPad), code, value, key);
}

int WriteNumber(Session& session, std::string_view line, std::string_view code, int value,
                std::string_view key) {
  // Framed data is the plain number, without the padding or "+" that `line` carries. The same text
  // is stored once acknowledged; it isn't read back.
  const std::string data = std::to_string(value);
  const AttemptEnd end = session.Attempt(
      [&] { return session.Send(line, code, data, session.options().noIdMode != 0); });
  if (end != AttemptEnd::kSuccess) {
    session.StoreFailure(end, {key}, "Retry Over!");
    return -1;
  }
  session.Store(key, data);
  return 1;
}

}  // namespace pavicom
