#include "base3d_file.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace quadrell {
namespace {

// Reads one line into `line` (without its line feed), keeping at most kMaxBase3DLine
// bytes. False at the end of the text when no byte was left to read.
bool read_line(TextSource& source, char (&line)[kMaxBase3DLine + 1], int& length) {
  length = 0;
  int c = source.get();
  if (c == EOF) return false;
  while (c != EOF && c != '\n') {
    if (length < kMaxBase3DLine) line[length++] = static_cast<char>(c);
    c = source.get();
  }
  line[length] = '\0';
  return true;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Converts the front of a field like atof: leading blanks, an optional sign, a decimal
// number; no number gives 0. False when the number is out of the finite range or names
// infinity or not-a-number.
bool field_value(std::string_view field, double& value) {
  std::size_t p = 0;
  while (p < field.size() && is_blank(field[p])) ++p;
  const bool negative = p < field.size() && field[p] == '-';
  if (p < field.size() && (field[p] == '+' || field[p] == '-')) ++p;
  value = 0.0;
  if (p < field.size() && (field[p] == '+' || field[p] == '-')) return true;
  double magnitude = 0.0;
  const char* first = field.data() + p;
  const auto [end, ec] = std::from_chars(first, field.data() + field.size(), magnitude);
  if (end == first) return true;
  if (ec == std::errc::result_out_of_range) {
    // Underflow reads as 0 (as atof gives); overflow is no usable value.
    const std::string_view number(first, static_cast<std::size_t>(end - first));
    const std::size_t e = number.find_first_of("eE");
    return e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
  }
  if (!std::isfinite(magnitude)) return false;
  value = negative ? -magnitude : magnitude;
  return true;
}

// Fills the first three comma-separated fields of a line into `xyz` (missing fields 0).
bool parse_line(std::string_view line, double (&xyz)[3]) {
  for (int c = 0; c < 3; ++c) {
    const std::size_t comma = line.find(',');
    const std::string_view field = line.substr(0, comma);
    if (!field_value(field, xyz[c])) return false;
    if (comma == std::string_view::npos) {
      for (int rest = c + 1; rest < 3; ++rest) xyz[rest] = 0.0;
      return true;
    }
    line.remove_prefix(comma + 1);
  }
  return true;
}

}  // namespace

Base3DRead parse_base3d(TextSource source, double (*table)[3]) {
  std::memset(table, 0, sizeof(double) * 3 * kNodes);
  char line[kMaxBase3DLine + 1];
  int length = 0;
  int lines = 0;
  while (read_line(source, line, length)) {
    if (lines == kNodes) return {Base3DStatus::kTooManyLines, lines + 1};
    double xyz[3] = {0.0, 0.0, 0.0};
    if (!parse_line(std::string_view(line, static_cast<std::size_t>(length)), xyz)) {
      return {Base3DStatus::kNotFinite, lines + 1};
    }
    for (int c = 0; c < 3; ++c) table[lines][c] = xyz[c];
    ++lines;
  }
  if (lines < kNodes) return {Base3DStatus::kTooFewLines, lines};
  return {Base3DStatus::kOk, lines};
}

}  // namespace quadrell
