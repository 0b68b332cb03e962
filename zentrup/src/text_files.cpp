#include "zentrup/text_files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/file_read.h"
#include "platform/format.h"
#include "vornade/cm_params.h"

namespace zentrup {
namespace {

constexpr size_t kMaxLineLength = 255;  // characters of a line, its line end not counted

using platform::InputFile;
using platform::open_regular_file;

// True when the conversions take `text` as a value: a blank field (empty or only blanks, which
// reads as 0) or one that starts, after blanks, with a finite number. Text that is not a
// number and non-finite values are refused.
bool convertible(const char* text) {
  const char* at = text;
  while (std::isspace(static_cast<unsigned char>(*at))) ++at;
  if (*at == '\0') return true;
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  return end != text && std::isfinite(v);
}

// Splits a line at commas like strtok: empty fields do not exist.
int split_fields(char* line, char* fields[], int max_fields) {
  int count = 0;
  char* save = nullptr;
  for (char* f = strtok_r(line, ",", &save); f != nullptr && count < max_fields;
       f = strtok_r(nullptr, ",", &save)) {
    fields[count++] = f;
  }
  return count;
}

// Reads the first `count` lines of `path`, each without its line end (LF or CR LF). A file
// with fewer lines, or one of them longer than kMaxLineLength, is malformed: cut, a long line
// would go on as the next line and shift every line after it. The rest of the file is not
// looked at.
ReadStatus read_lines(const std::string& path, int count, std::vector<std::string>* lines) {
  InputFile file = open_regular_file(path);
  if (!file) return ReadStatus::kCannotOpen;
  lines->assign(static_cast<size_t>(count), std::string());
  for (std::string& line : *lines) {
    int c = 0;
    while ((c = std::getc(file.get())) != EOF && c != '\n') {
      line.push_back(static_cast<char>(c));
      if (line.size() > kMaxLineLength + 1) return ReadStatus::kMalformed;  // room for a CR
    }
    if (c == EOF && line.empty()) return ReadStatus::kMalformed;  // the file ended first
    if (c == '\n' && !line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kMaxLineLength) return ReadStatus::kMalformed;
  }
  return std::ferror(file.get()) ? ReadStatus::kMalformed : ReadStatus::kOk;
}

// Reads `lines` lines of three numbers; `store(row, fields)` gets the three field texts.
template <typename Store>
ReadStatus read_triples(const std::string& path, int lines, Store store) {
  std::vector<std::string> text;
  if (const ReadStatus s = read_lines(path, lines, &text); s != ReadStatus::kOk) return s;
  std::vector<std::string> fields_of_rows(static_cast<size_t>(lines) * 3);
  for (int row = 0; row < lines; ++row) {
    // Split with its line feed, as the format's reader has the line: a line that ends in a
    // comma has a blank last field.
    text[row] += '\n';
    char* fields[3];
    if (split_fields(text[row].data(), fields, 3) < 3) return ReadStatus::kMalformed;
    for (int c = 0; c < 3; ++c) {
      if (!convertible(fields[c])) return ReadStatus::kMalformed;
      fields_of_rows[row * 3 + c] = fields[c];
    }
  }
  for (int row = 0; row < lines; ++row) store(row, &fields_of_rows[row * 3]);
  return ReadStatus::kOk;
}

// Writes `text` beside `path` and renames it into place once it is complete.
WriteStatus write_atomically(const std::string& path, const std::string& text) {
  if (path.empty()) return WriteStatus::kCannotCreate;
  platform::WriteFailure failure = platform::WriteFailure::kNone;
  if (platform::write_file_atomically(path, text, nullptr, &failure)) return WriteStatus::kOk;
  return failure == platform::WriteFailure::kCreate ? WriteStatus::kCannotCreate
                                                    : WriteStatus::kWriteFailed;
}

// Appends `format` filled with `values` to `text`, whole however long the result (a "%f" of a
// large value runs to hundreds of characters).
template <typename... Values>
void append_formatted(std::string& text, const char* format, Values... values) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  text += platform::format(format, values...);
#pragma GCC diagnostic pop
}

// `lines` lines of `format` applied to the three values of each row (a uint16_t value reaches
// the conversion promoted to int).
template <typename T>
std::string triple_lines(const char* format, int lines, const T (*rows)[3]) {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    append_formatted(text, format, rows[i][0], rows[i][1], rows[i][2]);
  }
  return text;
}

uint16_t low16(long value) { return static_cast<uint16_t>(static_cast<unsigned long>(value) & 0xFFFFu); }

// Integer part (toward zero) of a real, limited to the int range so the conversion is defined.
long truncate_to_int(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<long>(std::clamp(std::trunc(value), double{INT_MIN}, double{INT_MAX}));
}

}  // namespace

int parse_int(const char* text) {
  errno = 0;
  const long v = std::strtol(text, nullptr, 10);
  return static_cast<int>(std::clamp(v, long{INT_MIN}, long{INT_MAX}));
}

double parse_real(const char* text) { return std::strtod(text, nullptr); }

uint16_t chromaticity_to_12bit(double value) { return low16(truncate_to_int(value * 4096.0 + 0.5)); }

uint16_t times_100(double value) { return low16(truncate_to_int(value * 100.0)); }

ReadStatus read_target_info(const std::string& path, CM_Params* params) {
  std::vector<std::string> lines;
  if (const ReadStatus s = read_lines(path, 14, &lines); s != ReadStatus::kOk) return s;
  for (const std::string& line : lines) {
    if (!convertible(line.c_str())) return ReadStatus::kMalformed;
  }
  CM_Params& p = *params;
  for (int i = 0; i < 4; ++i) {
    p.prim_x[i] = chromaticity_to_12bit(parse_real(lines[2 * i].c_str()));
    p.prim_y[i] = chromaticity_to_12bit(parse_real(lines[2 * i + 1].c_str()));
  }
  for (uint16_t* v : {&p.prim_x[0], &p.prim_x[1], &p.prim_x[2], &p.prim_x[3], &p.prim_y[0],
                      &p.prim_y[1], &p.prim_y[2], &p.prim_y[3]}) {
    if (*v == 0) *v = 1;
    if (*v > 4095) *v = 4095;
  }
  p.target_luminance = low16(parse_int(lines[8].c_str()));
  p.clip_luminance = low16(parse_int(lines[9].c_str()));
  p.gamma_x100 = times_100(parse_real(lines[10].c_str()));
  p.hlg_gamma_x100 = times_100(parse_real(lines[11].c_str()));
  p.hdr_curve = static_cast<uint8_t>(parse_int(lines[12].c_str()) & 0xFF);
  p.space_code = static_cast<uint8_t>(parse_int(lines[13].c_str()) & 0xFF);
  return ReadStatus::kOk;
}

ReadStatus read_real_table(const std::string& path, int lines, double (*rows)[3]) {
  return read_triples(path, lines, [&](int row, const std::string* f) {
    for (int c = 0; c < 3; ++c) rows[row][c] = parse_real(f[c].c_str());
  });
}

ReadStatus read_int_table(const std::string& path, int lines, uint16_t (*rows)[3]) {
  return read_triples(path, lines, [&](int row, const std::string* f) {
    for (int c = 0; c < 3; ++c) rows[row][c] = low16(parse_int(f[c].c_str()));
  });
}

WriteStatus write_real_table(const std::string& path, int lines, const double (*rows)[3]) {
  return write_atomically(path, triple_lines("%f,%f,%f\n", lines, rows));
}

WriteStatus write_int_table(const std::string& path, int lines, const uint16_t (*rows)[3]) {
  return write_atomically(path, triple_lines("%d,%d,%d\n", lines, rows));  // promoted to int
}

WriteStatus write_judge_result(const std::string& path, const double* delta_e) {
  std::string text;
  for (int i = 0; i < 69; ++i) append_formatted(text, "%d,%f\n", i + 1, delta_e[i]);
  return write_atomically(path, text);
}

ReadStatus read_binary(const std::string& path, uint8_t* buffer, size_t size) {
  InputFile file = open_regular_file(path);
  if (!file) return ReadStatus::kCannotOpen;
  // One byte more than asked for tells a longer file from one of exactly the size.
  std::vector<uint8_t> bytes(size + 1);
  const size_t read = std::fread(bytes.data(), 1, bytes.size(), file.get());
  if (std::ferror(file.get()) || read != size) return ReadStatus::kMalformed;
  std::copy_n(bytes.begin(), size, buffer);
  return ReadStatus::kOk;
}

WriteStatus write_binary(const std::string& path, const uint8_t* data, size_t size) {
  return write_atomically(path, std::string(reinterpret_cast<const char*>(data), size));
}

}  // namespace zentrup
