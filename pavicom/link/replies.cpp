/*
 * Sorts cleaned reply lines of the line protocol into reply classes by how they begin, and pulls
 * display IDs out of them. Each kind of exchange has its own classifier, since the same line can
 * mean different things: "OK" acknowledges a set, ends a multi-line query and is plain data to a
 * value query. The functions keep no state and look at one line at a time.
 */
#include "link/replies.h"

#include <cctype>

#include "settings/text.h"

namespace pavicom {
namespace {

// A line shorter than the prefix doesn't match: "E" is not "ER".
bool starts_with(std::string_view line, std::string_view prefix) {
  return line.substr(0, prefix.size()) == prefix;
}

// The cast matters because isdigit is undefined for negative values, which a plain char may hold.
bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The two-letter tests shared by the multi-line query and the ID collection.
ReplyClass by_first_two(std::string_view line, ReplyClass otherwise) {
  if (starts_with(line, "ER")) return ReplyClass::kError;
  if (starts_with(line, "LO")) return ReplyClass::kLocked;
  if (starts_with(line, "TI")) return ReplyClass::kTimeout;
  if (starts_with(line, "UN")) return ReplyClass::kUnselected;
  if (starts_with(line, "WA")) return ReplyClass::kWait;
  return otherwise;
}

// The leading decimal number of at most three characters.
int leading_number(std::string_view text) {
  // "12A" gives 12 and "1234" gives 123; text without a leading digit gives 0. Three digits keep
  // the result within 999.
  int value = 0;
  for (size_t k = 0; k < text.size() && k < 3 && is_digit(text[k]); ++k) {
    value = value * 10 + (text[k] - '0');
  }
  return value;
}

}  // namespace

ReplyClass classify_ack_reply(std::string_view line) {
  if (starts_with(line, "OK") || starts_with_ignoring_case(line, ">ok")) return ReplyClass::kAck;
  if (starts_with(line, "ER")) return ReplyClass::kError;
  if (starts_with_ignoring_case(line, ">error")) {
    // ">error:busy" also begins with ">error", so the longer prefix has to be tested before
    // settling on an error.
    return starts_with_ignoring_case(line, ">error:busy") ? ReplyClass::kBusy : ReplyClass::kError;
  }
  if (starts_with(line, "WA")) return ReplyClass::kWait;
  if (starts_with(line, "LO")) return ReplyClass::kLocked;
  if (starts_with(line, "UN")) return ReplyClass::kUnselected;
  if (starts_with(line, "TI")) return ReplyClass::kTimeout;
  return ReplyClass::kUnknown;
}

ReplyClass classify_value_reply(std::string_view line) {
  // Longer words are compared here because a value may begin with the same letters: "LOW" is a
  // value here, but locked to classify_ack_reply.
  if (starts_with(line, "ERR")) return ReplyClass::kError;
  if (starts_with(line, ">error")) {
    return starts_with(line, ">error:busy") ? ReplyClass::kBusy : ReplyClass::kError;
  }
  if (starts_with(line, "WAIT")) return ReplyClass::kWait;
  if (starts_with(line, "LOCKED")) return ReplyClass::kLocked;
  if (starts_with(line, "UNSELECTED")) return ReplyClass::kUnselected;
  if (starts_with(line, "TIMEOUT")) return ReplyClass::kTimeout;
  return ReplyClass::kValue;
}

ReplyClass classify_lines_reply(std::string_view line) {
  if (starts_with(line, "OK")) return ReplyClass::kEnd;
  return by_first_two(line, ReplyClass::kValue);
}

ReplyClass classify_id_reply(std::string_view line) {
  // There is no end class here, so "OK" comes back as a value.
  return by_first_two(line, ReplyClass::kValue);
}

int ParseIdLine(std::string_view line, bool collectMode) {
  // Tried in both modes. "ID:012" gives 12, but "ID: 12" gives 0 because the space stops the
  // number at once.
  if (starts_with_ignoring_case(line, "id:")) return leading_number(line.substr(3));
  if (collectMode) {
    const size_t n = line.size();
    // Takes a line that ends in a space and three digits, such as "ID 012" for 12. The length test
    // comes first so that n - 4 can't wrap round.
    if (n >= 4 && line[n - 4] == ' ' && is_digit(line[n - 3]) && is_digit(line[n - 2]) &&
        is_digit(line[n - 1])) {
      return leading_number(line.substr(n - 3));
    }
    return 0;
  }
  // Outside collect mode the line must be exactly three digits. "000" gives 0, the same result as
  // a line with no ID.
  if (line.size() == 3 && is_digit(line[0]) && is_digit(line[1]) && is_digit(line[2])) {
    return leading_number(line);
  }
  return 0;
}

}  // namespace pavicom
