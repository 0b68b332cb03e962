#include "data_file.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/file_read.h"

namespace vornade {
namespace {

bool is_blank(const std::string& line) {
  return line.find_first_not_of(" \t\r\n") == std::string::npos;
}

bool parse_field(const std::string& field, FieldKind kind, double* value) {
  const char* begin = field.c_str();
  char* end = nullptr;
  errno = 0;
  if (kind == FieldKind::kReal) {
    const float v = std::strtof(begin, &end);
    if (end == begin || errno == ERANGE || !std::isfinite(v)) return false;
    *value = static_cast<double>(v);
  } else {
    const long v = std::strtol(begin, &end, 10);
    if (end == begin || errno == ERANGE) return false;
    *value = static_cast<double>(v);
  }
  return true;
}

bool parse_row(const std::string& line, int fields, FieldKind kind, double* values) {
  size_t start = 0;
  for (int f = 0; f < fields; ++f) {
    if (start > line.size()) return false;  // fewer fields than needed
    const size_t comma = line.find(',', start);
    const size_t stop = comma == std::string::npos ? line.size() : comma;
    if (!parse_field(line.substr(start, stop - start), kind, &values[f])) return false;
    start = comma == std::string::npos ? line.size() + 1 : comma + 1;
  }
  return true;
}

}  // namespace

bool load_data_lines(const std::string& path, int max_rows, std::vector<std::string>& lines) {
  lines.clear();
  if (path.empty()) return false;
  const platform::InputFile file = platform::open_regular_file(path);
  if (!file) return false;
  std::string line;
  int c = 0;
  while (static_cast<int>(lines.size()) < max_rows && (c = std::getc(file.get())) != EOF) {
    line.clear();
    for (; c != EOF && c != '\n'; c = std::getc(file.get())) line.push_back(static_cast<char>(c));
    lines.push_back(line);
  }
  return !std::ferror(file.get());
}

DataFileStatus parse_data_rows(const std::vector<std::string>& lines, int fields, FieldKind kind,
                               const std::function<void(int, const double*)>& store,
                               int* rows_read) {
  if (rows_read != nullptr) *rows_read = 0;
  // Blank lines after the last row taken are not rows (lines past max_rows are not looked at).
  size_t rows = lines.size();
  while (rows > 0 && is_blank(lines[rows - 1])) --rows;

  std::vector<double> values(rows * static_cast<size_t>(fields));
  for (size_t row = 0; row < rows; ++row) {
    if (!parse_row(lines[row], fields, kind, &values[row * fields])) {
      return DataFileStatus::kMalformed;
    }
  }
  for (size_t row = 0; row < rows; ++row) {
    store(static_cast<int>(row), &values[row * fields]);
  }
  if (rows_read != nullptr) *rows_read = static_cast<int>(rows);
  return DataFileStatus::kOk;
}

DataFileStatus read_data_rows(const std::string& path, int max_rows, int fields, FieldKind kind,
                              const std::function<void(int, const double*)>& store,
                              int* rows_read) {
  if (rows_read != nullptr) *rows_read = 0;
  std::vector<std::string> lines;
  if (!load_data_lines(path, max_rows, lines)) return DataFileStatus::kCannotOpen;
  return parse_data_rows(lines, fields, kind, store, rows_read);
}

}  // namespace vornade
