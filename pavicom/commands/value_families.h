#pragma once
// The four families most named commands belong to: read a number, read a pair of numbers,
// read a text, write a number.
#include <string>
#include <string_view>

#include "commands/session.h"

namespace pavicom {

// Queries `code` ("????"; framed data "?") and stores the number under `key` (ID suffix
// removed; ICHK and IAVD under "input" translated). The value (which may be negative) in
// `value`; returns max(value, 0), or -1 when it failed (with "ERR" or "Cancel" under key).
int ReadNumber(Session& session, std::string_view code, std::string_view key, int& value);

// Queries `code` for "first,second": key1 gets the text before the comma, key2 the text after
// it. 1 / 0.
int ReadPair(Session& session, std::string_view code, std::string_view key1,
             std::string_view key2, int& first, int& second);

// Queries `code` for a text: an 8-character code carries its own parameter ("MNRD0001") and
// is sent as it is (framed: the first four characters the command, the rest the data), any
// other gets "????". The text (at most capacity - 1 characters, trailing spaces and the ID
// suffix removed; for "MNRD1   " through the model-name rules) is stored under `key` (an
// empty key only appends it). 1 / 0.
int ReadText(Session& session, std::string_view code, std::string_view key, std::string& text,
             size_t capacity);

// Writes `value` with `code` and stores it under `key`: 1 written, 0 already equal (the
// current value was read first, unless skipCheck or the handle does not check), -1 failed.
// The text is "%s%4d", or in no-ID mode "%s%3d+", or with zeroPad "%s%04d"; framed "%d".
// With ignoreCheckFailure a failed check does not stop the write.
int SetNumber(Session& session, int value, std::string_view code, std::string_view key,
              bool skipCheck, bool zeroPad = false, bool ignoreCheckFailure = false);

// Sends `line` (framed: `code` with `value`, to ID "0" in no-ID mode) until acknowledged and
// stores the value under `key`: 1, or -1 when every attempt failed (with "ERR" or "Cancel"
// stored).
int WriteNumber(Session& session, std::string_view line, std::string_view code, int value,
                std::string_view key);

// The text of a set with `code` and `value` in the handle's form (see SetNumber).
std::string SetText(const Session& session, std::string_view code, int value, bool zeroPad);

}  // namespace pavicom
