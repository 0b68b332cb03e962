#pragma once
// What a reply line of the line protocol means to each kind of exchange. The tests look at
// the first characters of the sanitized line, in the order the exchange applies them.
#include <string_view>

namespace pavicom {

enum class ReplyClass {
  kAck,         // acknowledged ("OK", ">ok")
  kError,       // "ERR", ">error"
  kBusy,        // ">error:busy": to be sent again
  kWait,        // "WAIT": the display needs longer
  kLocked,      // "LOCKED"
  kUnselected,  // "UNSELECTED"
  kTimeout,     // "TIMEOUT": the display itself timed out
  kUnknown,     // anything else, where an acknowledgement was expected
  kValue,       // anything else, where a value or an ID was expected
  kEnd,         // "OK" closing a multi-line reply
};

// The set exchange: two-letter tests on the first characters exactly, ">" tests ignoring case.
ReplyClass classify_ack_reply(std::string_view line);
// The query exchange with classification on (case matters, whole words).
ReplyClass classify_value_reply(std::string_view line);
// The multi-line query: ER, LO, OK, TI, UN, WA by the first two characters, else a value.
ReplyClass classify_lines_reply(std::string_view line);
// ID collection: ER, LO, TI, UN, WA by the first two characters, else an ID line.
ReplyClass classify_id_reply(std::string_view line);

// The ID a display gave in `line`. Both variants take "ID:" (any case) followed by the number
// in the next at most three characters. Otherwise the collect variant takes a line of at
// least four characters that ends in a space and three digits, the plain variant a line of
// exactly three digits. 0 when the line is none of these.
int ParseIdLine(std::string_view line, bool collectMode);

}  // namespace pavicom
