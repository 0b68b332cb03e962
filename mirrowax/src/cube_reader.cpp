#include "cube_reader.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <sys/stat.h>

#include "file_access.h"
#include "messages.h"
#include "number_scan.h"

namespace mirrowax {
namespace {

constexpr std::string_view kTitle = "TITLE";
constexpr std::string_view kDomainMin = "DOMAIN_MIN";
constexpr std::string_view kDomainMax = "DOMAIN_MAX";
constexpr std::string_view kSize1D = "LUT_1D_SIZE";
constexpr std::string_view kSize3D = "LUT_3D_SIZE";
constexpr std::string_view kInputRange1D = "LUT_1D_INPUT_RANGE";
constexpr std::string_view kInputRange3D = "LUT_3D_INPUT_RANGE";
// A line is handled as the first of these it contains anywhere, in this order.
constexpr std::string_view kKeywords[] = {kTitle,  kDomainMin,    kDomainMax,   kSize1D,
                                          kSize3D, kInputRange1D, kInputRange3D};

bool blank(std::string_view text) {
  for (char c : text) {
    if (!is_c_space(c)) return false;
  }
  return true;
}

// The text after "TITLE": between the first and the last double quote when there are two or
// more, after the only one when there is one, else the rest of the line.
std::string title_text(std::string_view line, size_t keyword_at) {
  std::string rest(line.substr(keyword_at + kTitle.size()));
  TrimLeft(rest);
  const size_t first = rest.find('"');
  if (first != std::string::npos) {
    const size_t last = rest.rfind('"');
    rest = last > first ? rest.substr(first + 1, last - first - 1) : rest.substr(first + 1);
  }
  TrimLeft(rest);
  return rest;
}

// Reads "KEYWORD n1 n2 ..." into values[0..count-1]: the keyword must open the line, and
// values the scan does not reach keep what they held.
template <size_t N>
void scan_keyword_values(std::string_view line, std::string_view keyword,
                         std::array<double, N>& values) {
  if (line.substr(0, keyword.size()) != keyword) return;
  scan_finite_doubles(line.substr(keyword.size()), values.data(), static_cast<int>(N));
}

void scan_keyword_size(std::string_view line, std::string_view keyword, int& size) {
  if (line.substr(0, keyword.size()) != keyword) return;
  line.remove_prefix(keyword.size());
  scan_int(line, size);
}

// What the reader keeps from line to line.
struct ReadState {
  std::string title;
  std::array<double, 3> domain_min{kNotGiven, kNotGiven, kNotGiven};
  std::array<double, 3> domain_max{kNotGiven, kNotGiven, kNotGiven};
  std::array<double, 2> input_range_1d{kNotGiven, kNotGiven};
  std::array<double, 2> input_range_3d{kNotGiven, kNotGiven};
};

// Handles a keyword line; false when the line holds none of the keywords.
bool read_keyword_line(std::string_view line, ReadState& state, CubeInfo& info) {
  for (std::string_view keyword : kKeywords) {
    const size_t at = line.find(keyword);
    if (at == std::string_view::npos) continue;
    if (keyword == kTitle) {
      state.title = title_text(line, at);
    } else if (keyword == kDomainMin) {
      scan_keyword_values(line, keyword, state.domain_min);
      info.domainMin = state.domain_min;
    } else if (keyword == kDomainMax) {
      scan_keyword_values(line, keyword, state.domain_max);
      info.domainMax = state.domain_max;
    } else if (keyword == kSize1D) {
      scan_keyword_size(line, keyword, info.size1D);
    } else if (keyword == kSize3D) {
      scan_keyword_size(line, keyword, info.size3D);
    } else if (keyword == kInputRange1D) {
      scan_keyword_values(line, keyword, state.input_range_1d);
      info.inputRange1D = state.input_range_1d;
    } else {
      scan_keyword_values(line, keyword, state.input_range_3d);
      info.inputRange3D = state.input_range_3d;
    }
    return true;
  }
  return false;
}

// Room for the rows the sizes announce, but never more than the file can hold (a data line
// takes at least six bytes), so that a stated size cannot make us reserve memory in vain.
size_t expected_rows(const CubeInfo& info, uintmax_t file_size) {
  const uintmax_t rows_1d = info.size1D > 0 ? std::min<uintmax_t>(info.size1D, 1u << 20) : 0;
  const uintmax_t n = info.size3D > 0 ? std::min<uintmax_t>(info.size3D, 1u << 10) : 0;
  return static_cast<size_t>(std::min(rows_1d + n * n * n, file_size / 6));
}

int read_cube_file(const std::string& path, CubeInfo& info, int withData, Flags& flags,
                   RgbTable& rows, std::string& message) {
  flags.assign({0, 0});
  rows.clear();

  const platform::InputFile in = open_for_reading(path);
  if (!in) {
    message = format(msg::kCannotOpen, path.c_str());
    return -2;
  }

  struct stat st {};
  const uintmax_t file_size =
      ::fstat(::fileno(in.get()), &st) == 0 ? static_cast<uintmax_t>(st.st_size) : 0;
  ReadState state;
  std::string line;
  int line_number = 0;
  while (read_line(in.get(), line)) {
    ++line_number;
    const size_t comment = line.find('#');
    if (comment != std::string::npos) line.erase(comment);
    TrimLeft(line);
    if (blank(line)) continue;
    if (read_keyword_line(line, state, info)) continue;

    const bool has_size = info.size1D != -1 || info.size3D != -1;
    if (withData != 1 || !has_size) continue;
    if (rows.empty()) rows.reserve(expected_rows(info, file_size));
    Rgb row{0.0, 0.0, 0.0};
    const int read = scan_finite_doubles(line, row.data(), 3);
    if (read < 3) {
      message = format(msg::kFewValues, line_number, read);
      return -3;
    }
    rows.push_back(row);
  }
  if (std::ferror(in.get())) {
    message = msg::kReadUnexpected;
    return -1;
  }

  const bool has_1d = info.size1D != -1;
  const bool has_3d = info.size3D != -1;
  flags = {has_1d ? 1 : 0, has_3d ? 1 : 0};
  if (has_1d) info.title1D = state.title;
  if (has_3d) info.title3D = state.title;
  return 0;
}

}  // namespace

void TrimLeft(std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == ' ' || c == '\t') {
      i += 1;
    } else if (c == 0x81 && i + 1 < text.size() && text[i + 1] == '\x40') {
      i += 2;
    } else if (c == 0xE3 && text.compare(i, 3, "\xE3\x80\x80") == 0) {
      i += 3;
    } else {
      break;
    }
  }
  text.erase(0, i);
}

int read_cube_table(const std::string& path, CubeInfo& info, int withData, Flags& flags,
                    RgbTable& rows, std::string& message) {
  message.clear();
  return guarded(message, msg::kReadUnexpected,
                 [&] { return read_cube_file(path, info, withData, flags, rows, message); });
}

int Read_CubeFile(std::string path, CubeInfo& info, int withData, Flags& flags, Rows& rows,
                  std::string& message) {
  RgbTable table;
  const int result = read_cube_table(path, info, withData, flags, table, message);
  return guarded(message, msg::kReadUnexpected, [&] {
    rows = withData == 0 ? Rows(1, {0.0}) : rows_of(table);
    return result;
  });
}

}  // namespace mirrowax
