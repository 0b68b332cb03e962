/*
 * Turns comma-separated text into rows of doubles. parse_number_rows splits the text into lines
 * and passes each to parse_row, which hands its fields to parse_field; the first field refused
 * fails the whole parse. Results are built aside and moved to the caller only on success.
 * parse_number_line is a stricter front end for exactly one line.
 */
#include "lutcore/number_rows.h"

#include "platform/number_text.h"

namespace lutcore {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool blank_line(std::string_view line) {
  for (char c : line) {
    if (!is_blank(c)) return false;
  }
  return true;
}

// The lines of `text` without their line feeds (a CR before one stays, for the fields to
// ignore); a final line feed ends the last line rather than starting an empty one.
std::vector<std::string_view> split_lines(std::string_view text, size_t max_lines) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size() && lines.size() < max_lines) {
    size_t end = text.find('\n', start);
    // A last line without a line feed runs to the end of the text; start then passes text.size()
    // and the loop ends.
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

platform::NumberKind kind_of(Precision precision) {
  switch (precision) {
    case Precision::kSingle:
      return platform::NumberKind::kSingleReal;
    case Precision::kInteger:
      return platform::NumberKind::kInteger;
    case Precision::kDouble:
      break;
  }
  return platform::NumberKind::kReal;
}

// Converts one field; false when it holds no usable number.
bool parse_field(std::string_view field, const RowRules& rules, double* value) {
  while (!field.empty() && is_blank(field.front())) field.remove_prefix(1);
  while (!field.empty() && is_blank(field.back())) field.remove_suffix(1);
  const std::optional<platform::LeadingNumber> number =
      platform::read_leading_number(field, kind_of(rules.precision));
  // A whole field must be used up by its number, so "2abc" is refused; a leading number may have
  // text after it, so "1.25x" gives 1.25.
  if (!number || (rules.form == NumberForm::kWhole && number->length != field.size())) return false;
  *value = number->value;
  return true;
}

// The numbers of one line.
bool parse_row(std::string_view line, const RowRules& rules, std::vector<double>* row) {
  size_t start = 0;
  for (;;) {
    // Tested before the next field is read, so whatever follows the last wanted field is never
    // parsed. With fields at 0 the row runs to the end of the line.
    if (rules.fields != 0 && row->size() == rules.fields) return true;
    const size_t comma = line.find(',', start);
    const size_t stop = comma == std::string_view::npos ? line.size() : comma;
    double v = 0.0;
    if (!parse_field(line.substr(start, stop - start), rules, &v)) return false;
    row->push_back(v);
    // No comma is left: with 3 fields asked for, "4,5" ends here with two and is refused.
    if (comma == std::string_view::npos) return rules.fields == 0 || row->size() == rules.fields;
    start = comma + 1;
  }
}

}  // namespace

bool parse_number_rows(std::string_view text, const RowRules& rules,
                       std::vector<std::vector<double>>* rows, size_t* bad_line) {
  // The row limit counts lines before trailing blank ones are dropped. A blank line between rows
  // stays and fails as an empty field.
  std::vector<std::string_view> lines = split_lines(text, rules.max_rows);
  while (!lines.empty() && blank_line(lines.back())) lines.pop_back();
  std::vector<std::vector<double>> result(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!parse_row(lines[i], rules, &result[i])) {
      if (bad_line != nullptr) *bad_line = i + 1;
      return false;
    }
  }
  *rows = std::move(result);
  return true;
}

std::optional<std::vector<double>> parse_number_line(std::string_view text, size_t count,
                                                     Precision precision) {
  // Checked first because parse_number_rows would accept a line feed at the end.
  if (text.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
  RowRules rules;
  rules.precision = precision;
  std::vector<std::vector<double>> rows;
  if (!parse_number_rows(text, rules, &rows) || rows.size() != 1 || rows[0].size() != count) {
    return std::nullopt;
  }
  return std::move(rows[0]);
}

}  // namespace lutcore
