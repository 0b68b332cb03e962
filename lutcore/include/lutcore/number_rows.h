#pragma once
// Lines of comma-separated numbers, read one way for the data files of the data folder and the
// tables the tools and tests read back: lines end in LF or CR LF; a field is everything between
// two commas, so "1,,2" has an empty second field; blank lines after the last row are no rows,
// any other line is a row. (The driver's working-folder files, the generator's Base3D file and
// the cube library's CSV files have formats of their own.)
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace lutcore {

enum class NumberForm {
  kWhole,    // the field is one number, with blanks around it at most
  kLeading,  // the field starts with a number (after blanks); what follows it is ignored
};

// How a number is read: as the C conversions read it (an optional '+' or '-', the C locale's
// decimal form whatever the locale, no hexadecimal form; platform/number_text.h), in the range
// of its kind; values that overflow or underflow to a subnormal or zero are no number.
enum class Precision {
  kDouble,   // like strtod
  kSingle,   // like strtof (the value kept as a double)
  kInteger,  // like strtol, base 10
};

struct RowRules {
  NumberForm form = NumberForm::kWhole;
  Precision precision = Precision::kDouble;
  size_t fields = 0;           // numbers read from the front of each row, further fields not
                               // looked at; 0: every field
  size_t max_rows = SIZE_MAX;  // rows read; the text after them is not looked at
};

// The rows of `text`. False, with `*bad_line` the line (from 1), when a row has fewer fields
// than asked for or one that is empty, no number, out of range or not finite; `*rows` is then
// left as it was.
bool parse_number_rows(std::string_view text, const RowRules& rules,
                       std::vector<std::vector<double>>* rows, size_t* bad_line = nullptr);

// One line of exactly `count` whole-field numbers (an option's value such as "1,2,3"): none when
// the text holds a line end, another number of fields, or a field that is no number.
std::optional<std::vector<double>> parse_number_line(std::string_view text, size_t count,
                                                     Precision precision = Precision::kInteger);

}  // namespace lutcore
