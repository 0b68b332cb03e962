#pragma once
// Profile (INI) files with the semantics of the Windows private-profile calls:
//
//   [Section]
//   Key = value
//
// - Section and key names are compared without regard to ASCII case. Lines are split at CR LF or
//   LF; spaces and tabs around section names, keys and values are ignored; a line whose first
//   character is ';' is a comment; lines before the first section, and lines with no '=', hold no
//   key. A UTF-8 byte-order mark at the start is skipped.
// - A value enclosed in a matching pair of double or single quotes is read without them.
// - When a section or key occurs twice, the first occurrence counts (for reading and writing).
// - An integer is the leading decimal number of the value (optional sign, then digits; "12abc" is
//   12, "abc" and "" are 0), limited to the range of int; the default applies only when the key
//   is missing.
// - A write changes only the line of the key: every other byte of the file stays as it was. A
//   missing key is added after the last line of its section, a missing section at the end of the
//   file (after a blank line), with the file's own line ending (CR LF for a new file).
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace platform {

// The value of `key` in `section` of the profile text, or nothing when the key is missing.
std::optional<std::string> profile_value(std::string_view text, std::string_view section,
                                         std::string_view key);

// The leading decimal integer of a value, as the Windows integer call reads it.
int profile_int(std::string_view value);

// Sets `key` of `section` to `value` in the profile text. Refuses (false, *error says why, text
// unchanged) a name that could not be read back as written (empty, with a line break, a
// section name with ']', a key with '=' or starting with '[' or ';', spaces at either end) and
// a value with a line break or a NUL byte, which would add lines of its own to the file.
bool set_profile_value(std::string& text, std::string_view section, std::string_view key,
                       std::string_view value, std::string* error = nullptr);

// A profile file read once, for a caller that reads several keys of it.
class Profile {
 public:
  // Reads the file at `path` (following links); a missing or unreadable file reads as empty, so
  // that every key takes its default.
  static Profile load(const std::string& path);
  explicit Profile(std::string text) : text_(std::move(text)) {}

  std::string read_string(std::string_view section, std::string_view key,
                          std::string_view default_value) const;
  int read_int(std::string_view section, std::string_view key, int default_value) const;

 private:
  std::string text_;
};

// One-off reads of a file, as Profile::load(path).read_...().
std::string read_profile_string(const std::string& path, std::string_view section,
                                std::string_view key, std::string_view default_value);
int read_profile_int(const std::string& path, std::string_view section, std::string_view key,
                     int default_value);

// Writes `key` of `section` in the file at `path`, creating the file when missing. The new file is
// written beside the old one, flushed and renamed into place, so it is on disk when the call
// returns and a failed write leaves the old file whole. A symbolic link at `path` is refused,
// never followed or replaced, as is anything that is not a regular file. Writes are serialised,
// from the threads of one process and across processes alike: each read-edit-rename holds an
// exclusive flock on the file's folder (waited for at most kProfileLockWait on `clock`; a
// folder held longer fails the write, which then changes nothing). False with *error on any
// failure.
inline constexpr Clock::Duration kProfileLockWait{5000};
bool write_profile_string(const std::string& path, std::string_view section, std::string_view key,
                          std::string_view value, std::string* error = nullptr,
                          Clock& clock = system_clock());

}  // namespace platform
