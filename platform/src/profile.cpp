#include "platform/profile.h"

#include <fcntl.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>

#include "platform/atomic_file.h"
#include "platform/file_lock.h"
#include "platform/file_read.h"
#include "platform/unique_fd.h"

namespace platform {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// One line of the text: [begin, end) without its line ending; the next line starts at `next`.
struct Line {
  size_t begin = 0;
  size_t end = 0;
  size_t next = 0;
};

Line line_at(std::string_view text, size_t begin) {
  const size_t lf = text.find('\n', begin);
  Line line;
  line.begin = begin;
  line.end = lf == std::string_view::npos ? text.size() : lf;
  line.next = lf == std::string_view::npos ? text.size() : lf + 1;
  if (line.end > line.begin && text[line.end - 1] == '\r') --line.end;
  return line;
}

enum class LineKind { kOther, kSection, kKey };

struct ParsedLine {
  LineKind kind = LineKind::kOther;
  std::string_view name;   // section name or key, trimmed; points into the text
  std::string_view value;  // key lines: the value, trimmed
};

ParsedLine parse(std::string_view content) {
  const std::string_view body = trim(content);
  ParsedLine parsed;
  if (body.empty() || body.front() == ';') return parsed;
  if (body.front() == '[') {
    const std::string_view inside = body.substr(1);
    parsed.kind = LineKind::kSection;
    parsed.name = trim(inside.substr(0, inside.find(']')));
    return parsed;
  }
  const size_t eq = body.find('=');
  if (eq == std::string_view::npos) return parsed;
  parsed.kind = LineKind::kKey;
  parsed.name = trim(body.substr(0, eq));
  parsed.value = trim(body.substr(eq + 1));
  return parsed;
}

// Where a key is, or where it would go.
struct Scan {
  bool section_found = false;
  size_t insert_at = 0;  // after the last non-blank line of the first matching section
  bool key_found = false;
  size_t key_begin = 0;       // the key's first byte
  size_t key_line_end = 0;    // the end of its line, before the line ending
  std::string_view key_name;  // the key as written in the file
  std::string_view value;
};

Scan scan(std::string_view text, std::string_view section, std::string_view key) {
  Scan result;
  size_t pos = text.substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
  bool in_match = false;        // inside a section of the wanted name
  bool in_first_match = false;  // inside the first such section
  while (pos < text.size()) {
    const Line line = line_at(text, pos);
    pos = line.next;
    const ParsedLine parsed = parse(text.substr(line.begin, line.end - line.begin));
    if (parsed.kind == LineKind::kSection) {
      in_match = same_name(parsed.name, section);
      in_first_match = in_match && !result.section_found;
      if (in_first_match) {
        result.section_found = true;
        result.insert_at = line.next;
      }
      continue;
    }
    if (in_first_match && !trim(text.substr(line.begin, line.end - line.begin)).empty()) {
      result.insert_at = line.next;
    }
    if (in_match && parsed.kind == LineKind::kKey && same_name(parsed.name, key)) {
      result.key_found = true;
      result.key_begin = static_cast<size_t>(parsed.name.data() - text.data());
      result.key_line_end = line.end;
      result.key_name = parsed.name;
      result.value = parsed.value;
      return result;
    }
  }
  return result;
}

std::string_view unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

std::string_view line_ending_of(std::string_view text) {
  if (text.find("\r\n") != std::string_view::npos) return "\r\n";
  if (text.find('\n') != std::string_view::npos) return "\n";
  return "\r\n";
}

// Whether the last line of `text` (which ends in LF) holds nothing but blanks.
bool ends_with_blank_line(std::string_view text) {
  const std::string_view body = text.substr(0, text.size() - 1);
  const size_t lf = body.rfind('\n');
  return trim(body.substr(lf == std::string_view::npos ? 0 : lf + 1)).empty();
}

bool has_line_break(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}

// Why a name cannot be written so that it reads back as itself; empty when it can.
std::string name_fault(std::string_view name, std::string_view what, std::string_view forbidden) {
  if (name.empty()) return std::string(what) + " is empty";
  if (has_line_break(name) || name.find('\0') != std::string_view::npos) {
    return std::string(what) + " contains a line break or a NUL byte";
  }
  if (trim(name) != name) return std::string(what) + " begins or ends with a space";
  if (name.find_first_of(forbidden) != std::string_view::npos) {
    return std::string(what) + " contains one of \"" + std::string(forbidden) + "\"";
  }
  return {};
}

std::string write_fault(std::string_view section, std::string_view key, std::string_view value) {
  std::string fault = name_fault(section, "the section name", "]");
  if (fault.empty()) fault = name_fault(key, "the key", "=");
  if (fault.empty() && (key.front() == '[' || key.front() == ';')) {
    fault = "the key begins with '[' or ';'";
  }
  if (fault.empty() && (has_line_break(value) || value.find('\0') != std::string_view::npos)) {
    fault = "the value contains a line break or a NUL byte";
  }
  return fault;
}

}  // namespace

std::optional<std::string> profile_value(std::string_view text, std::string_view section,
                                         std::string_view key) {
  const Scan found = scan(text, section, key);
  if (!found.key_found) return std::nullopt;
  return std::string(unquote(found.value));
}

int profile_int(std::string_view value) {
  size_t i = 0;
  bool negative = false;
  if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
  long long magnitude = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + (value[i] - '0');
    if (magnitude > static_cast<long long>(INT_MAX) + 1) {
      magnitude = static_cast<long long>(INT_MAX) + 1;
    }
  }
  const long long signed_value = negative ? -magnitude : magnitude;
  if (signed_value > INT_MAX) return INT_MAX;
  return static_cast<int>(signed_value);
}

bool set_profile_value(std::string& text, std::string_view section, std::string_view key,
                       std::string_view value, std::string* error) {
  const std::string fault = write_fault(section, key, value);
  if (!fault.empty()) {
    if (error != nullptr) *error = "cannot write the profile key: " + fault;
    return false;
  }
  const Scan found = scan(text, section, key);
  const std::string eol(line_ending_of(text));
  if (found.key_found) {
    const std::string line = std::string(found.key_name) + "=" + std::string(value);
    text.replace(found.key_begin, found.key_line_end - found.key_begin, line);
    return true;
  }
  const std::string key_line = std::string(key) + "=" + std::string(value) + eol;
  if (found.section_found) {
    // The last line of the section may be the file's last line, without a line ending.
    const bool needs_eol = found.insert_at > 0 && text[found.insert_at - 1] != '\n';
    text.insert(found.insert_at, (needs_eol ? eol : "") + key_line);
    return true;
  }
  if (!text.empty()) {
    if (text.back() != '\n') text += eol;
    if (!ends_with_blank_line(text)) text += eol;  // a blank line before the new section
  }
  text += "[" + std::string(section) + "]" + eol + key_line;
  return true;
}

Profile Profile::load(const std::string& path) {
  std::string text;
  if (read_regular_file(path, Links::kFollow, &text) != FileRead::kRead) text.clear();
  return Profile(std::move(text));
}

std::string Profile::read_string(std::string_view section, std::string_view key,
                                 std::string_view default_value) const {
  std::optional<std::string> value = profile_value(text_, section, key);
  return value ? *value : std::string(default_value);
}

int Profile::read_int(std::string_view section, std::string_view key, int default_value) const {
  const std::optional<std::string> value = profile_value(text_, section, key);
  return value ? profile_int(*value) : default_value;
}

namespace {

UniqueFd open_parent_folder(const std::string& path, std::string* error) {
  const size_t slash = path.find_last_of('/');
  const std::string folder =
      slash == std::string::npos ? std::string(".") : slash == 0 ? "/" : path.substr(0, slash);
  UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd && error != nullptr) {
    *error = "cannot open the folder " + folder + ": " + std::strerror(errno);
  }
  return fd;
}

}  // namespace

std::string read_profile_string(const std::string& path, std::string_view section,
                                std::string_view key, std::string_view default_value) {
  return Profile::load(path).read_string(section, key, default_value);
}

int read_profile_int(const std::string& path, std::string_view section, std::string_view key,
                     int default_value) {
  return Profile::load(path).read_int(section, key, default_value);
}

bool write_profile_string(const std::string& path, std::string_view section, std::string_view key,
                          std::string_view value, std::string* error, Clock& clock) {
  static std::mutex writes;  // one process's writes of a file must not undo each other
  const std::lock_guard<std::mutex> hold(writes);
  // Other processes' writes: the folder itself is the lock, so that the read, the edit and the
  // rename are one step. Only who may read the folder can hold it (for a private folder, its
  // owner), and no lock file can be planted beside the profile.
  const UniqueFd folder = open_parent_folder(path, error);
  if (!folder) return false;
  std::string why;
  if (!lock_for(folder.get(), clock, kProfileLockWait, &why)) {
    if (error != nullptr) {
      *error = "the folder of " + path + " stays locked by another writer" +
               (why.empty() ? std::string() : " (" + why + ")");
    }
    return false;
  }
  std::string text;
  if (read_regular_file(path, Links::kRefuse, &text, error) == FileRead::kFailed) return false;
  if (!set_profile_value(text, section, key, value, error)) return false;
  return write_file_atomically(path, text, error);
}

}  // namespace platform
