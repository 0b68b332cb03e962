#pragma once
// Strict reading of the text tables a display or the driver exchanges: a file read whole
// with a size limit, and exactly `rows` lines of three comma-separated fields. Blanks around
// fields, CR line ends and blank lines after the last row are accepted; anything else is
// refused with the line that was wrong.
#include <string>
#include <string_view>
#include <vector>

namespace formats::text_table {

inline constexpr size_t kMaxFileBytes = 4 << 20;  // far above any table; guards against huge files

std::string_view trim(std::string_view s);

// True when the bytes hold a byte that text does not (a control byte other than tab, LF, CR).
bool looks_binary(std::string_view bytes);

// The whole file; false with `*error` naming the file when it is missing, not a regular file,
// unreadable or larger than kMaxFileBytes (`kind` says what it should have been).
bool read_file(const std::string& path, const char* kind, std::string* bytes, std::string* error);

// The file read whole (read_file) and given to parse(bytes, out, error); a fault of the text is
// reported with the file's path before it.
template <typename Out, typename Parse>
bool read_and_parse(const std::string& path, const char* kind, Parse parse, Out* out, std::string* error) {
  std::string bytes;
  if (!read_file(path, kind, &bytes, error)) return false;
  if (!parse(bytes, out, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

// Calls parse_field(field, &entry[c]) for the three trimmed fields of every row. `fields` names
// the fields in messages ("codes", "numbers") and `expected` says what a row must hold.
template <typename Entry, typename ParseField>
bool parse_rows(std::string_view text, size_t rows, const char* fields, const char* expected,
                ParseField parse_field, std::vector<Entry>* out, std::string* error) {
  std::vector<Entry> table;
  table.reserve(rows);
  size_t line_no = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = trim(text.substr(pos, end - pos));
    pos = end + 1;
    ++line_no;
    if (line.empty()) {
      if (table.size() == rows) continue;  // blank lines after the last row
      *error = "line " + std::to_string(line_no) + " is empty";
      return false;
    }
    if (table.size() == rows) {
      *error = "more than " + std::to_string(rows) + " lines (line " + std::to_string(line_no) + ")";
      return false;
    }
    Entry entry{};
    size_t start = 0;
    for (int c = 0; c < 3; ++c) {
      const size_t comma = c < 2 ? line.find(',', start) : line.size();
      if (comma == std::string_view::npos ||
          (c == 2 && line.substr(start).find(',') != std::string_view::npos) ||
          !parse_field(trim(line.substr(start, comma - start)), &entry[c])) {
        *error = "line " + std::to_string(line_no) + ": " + expected + ", found \"" +
                 std::string(line.substr(0, 60)) + "\"";
        return false;
      }
      start = comma + 1;
    }
    table.push_back(entry);
  }
  if (table.size() != rows) {
    *error = std::to_string(table.size()) + " lines of " + fields + ", expected " + std::to_string(rows);
    return false;
  }
  *out = std::move(table);
  return true;
}

}  // namespace formats::text_table
