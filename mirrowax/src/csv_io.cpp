// csvread / csvwrite: numeric comma-separated tables.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string_view>

#include "file_access.h"
#include "mirrowax/mirrowax.h"
#include "number_scan.h"

namespace mirrowax {
namespace {

constexpr int kCsvCannotOpen = -1;
constexpr int kCsvNotANumber = -2;
constexpr int kCsvOutOfRange = -3;

// More decimals than this add nothing: 1074 is the last decimal place a double can hold.
constexpr unsigned int kMaxPrecision = 1074;

// The fields of one line: split at each comma; a comma at the very end adds no empty field,
// and an empty line has no fields.
std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (start < line.size()) {
    const size_t comma = line.find(',', start);
    if (comma == std::string_view::npos) {
      fields.push_back(line.substr(start));
      break;
    }
    fields.push_back(line.substr(start, comma - start));
    start = comma + 1;
  }
  return fields;
}

// Converts the fields of one line; 0, or the code of the first field that is not a number.
int parse_fields(std::string_view line, std::vector<double>& values) {
  for (std::string_view field : split_fields(line)) {
    double value = 0.0;
    switch (scan_double(field, value)) {
      case Scan::kNumber:
        values.push_back(value);
        break;
      case Scan::kNoNumber:
        return kCsvNotANumber;
      case Scan::kOutOfRange:
        return kCsvOutOfRange;
    }
  }
  return 0;
}

int read_csv(const std::string& path, int skip, Rows& rows, std::vector<int>& dims) {
  dims.assign({0, 0});
  const platform::InputFile in = open_for_reading(path);
  if (!in) {
    std::cerr << "ERROR: CSVファイル(" << path << ")のオープンエラー" << std::endl;
    return kCsvCannotOpen;
  }
  const char skip_byte = static_cast<char>(skip);
  int appended = 0;
  int line_number = 0;
  std::string line;
  while (read_line(in.get(), line)) {
    ++line_number;
    if (!line.empty() && line.find(skip_byte) != std::string::npos) continue;
    std::vector<double> values;
    const int result = parse_fields(line, values);
    if (result < 0) {
      std::cerr << "ERROR: CSVファイル(" << path << ")の" << line_number
                << (result == kCsvNotANumber ? "行目に数値でない項目があります"
                                             : "行目に範囲外の数値があります")
                << std::endl;
      return result;
    }
    const int fields = static_cast<int>(values.size());
    rows.push_back(std::move(values));
    ++appended;
    dims = {appended, fields};
  }
  return 0;
}

int write_csv(const std::string& path, const Rows& rows, unsigned int precision) {
  std::unique_ptr<std::FILE, platform::FileCloser> file(std::fopen(path.c_str(), "w"));
  if (!file) return -1;
  const int decimals = static_cast<int>(std::min(precision, kMaxPrecision));
  bool written = true;
  for (const auto& row : rows) {
    for (size_t i = 0; i < row.size() && written; ++i) {
      const char* after = i + 1 < row.size() ? "," : "\n";
      written = std::fprintf(file.get(), "%.*f%s", decimals, row[i], after) >= 0;
    }
  }
  // Closing flushes: a full disk shows here.
  const bool closed = std::fclose(file.release()) == 0;
  return written && closed ? 0 : -1;
}

}  // namespace
}  // namespace mirrowax

int csvread(const std::string& path, int skip, mirrowax::Rows& rows, std::vector<int>& dims) {
  try {
    return mirrowax::read_csv(path, skip, rows, dims);
  } catch (...) {
    return -1;
  }
}

int csvwrite(const std::string& path, const mirrowax::Rows& rows, unsigned int precision) {
  try {
    return mirrowax::write_csv(path, rows, precision);
  } catch (...) {
    return -1;
  }
}
