/*
 * Turns small text files back into numbers for the run, in stages that each stop at the first
 * failure. A path is read whole as text, parsed into rows of doubles, checked for enough rows and
 * fields, and only then copied into the caller's colours or values. The functions share no state:
 * each returns false with `*error` filled in, and a caller passes that result straight up. Outputs
 * mean something only after a true return.
 */
#include "run/work_files.h"

#include <algorithm>
#include <sstream>

#include "lutcore/number_rows.h"
#include "platform/file_read.h"

namespace calibrate {
namespace {

constexpr int kToleranceLine = 22;  // "calib.ini" line (from 0) of the custom-target tolerances

// A regular file, read through the platform layer (a fifo or a device is refused).
bool read_text(const std::string& path, std::string* text, std::string* error) {
  std::string why;
  switch (platform::read_regular_file(path, platform::Links::kFollow, text, &why)) {
    case platform::FileRead::kRead:
      return true;
    case platform::FileRead::kMissing:
      *error = "cannot open " + path;
      return false;
    case platform::FileRead::kFailed:
      break;
  }
  *error = "cannot read " + path + ": " + why;
  return false;
}

// Accepts both LF and CRLF text, dropping one '\r' per line. "a\r\nb\n" gives "a" and "b": a final
// newline adds no empty line, and empty text gives no lines.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string where(const std::string& name, size_t line) {
  return name + " line " + std::to_string(line + 1);
}

// At least `count` rows of at least `fields` numbers.
bool require_rows(const std::vector<std::vector<double>>& rows, size_t count, size_t fields,
                  const std::string& path, std::string* error) {
  if (rows.size() < count) {
    *error = path + " holds " + std::to_string(rows.size()) + " lines, " + std::to_string(count) +
             " expected";
    return false;
  }
  // Rows past `count` are not looked at, and extra fields in a row are accepted.
  for (size_t i = 0; i < count; ++i) {
    if (rows[i].size() < fields) {
      *error = where(path, i) + ": " + std::to_string(fields) + " numbers expected";
      return false;
    }
  }
  return true;
}

}  // namespace

bool parse_number_rows(const std::string& text, const std::string& name,
                       std::vector<std::vector<double>>* rows, std::string* error) {
  size_t bad_line = 0;
  // The parser reports the bad line counted from 1, hence the `bad_line - 1` below. The text is
  // split again only on failure, to quote the line; the bounds check leaves the quote empty if
  // there is no such line.
  if (lutcore::parse_number_rows(text, lutcore::RowRules{}, rows, &bad_line)) return true;
  const std::vector<std::string> lines = split_lines(text);
  *error = where(name, bad_line - 1) + ": not a list of numbers: \"" +
           (bad_line - 1 < lines.size() ? lines[bad_line - 1] : std::string()) + "\"";
  return false;
}

bool read_number_rows(const std::string& path, std::vector<std::vector<double>>* rows,
                      std::string* error) {
  std::string text;
  return read_text(path, &text, error) && parse_number_rows(text, path, rows, error);
}

bool read_xyz_rows(const std::string& path, size_t count, std::vector<lutcore::Xyz>* colours,
                   std::string* error) {
  std::vector<std::vector<double>> rows;
  // The row check must pass before the fixed indexes 0 to 2 below are used. `*colours` is left
  // untouched on failure.
  if (!read_number_rows(path, &rows, error) || !require_rows(rows, count, 3, path, error)) return false;
  colours->clear();
  for (size_t k = 0; k < count; ++k) colours->push_back({rows[k][0], rows[k][1], rows[k][2]});
  return true;
}

bool read_eval_set(const std::string& path, EvalSet* set, std::string* error) {
  std::vector<lutcore::Xyz> colours;
  // Exactly `set->size()` colours come back, so the copy fills the array and cannot overrun it.
  if (!read_xyz_rows(path, set->size(), &colours, error)) return false;
  std::copy(colours.begin(), colours.end(), set->begin());
  return true;
}

bool read_judge_result(const std::string& path, EvalValues* delta_e, std::string* error) {
  std::vector<std::vector<double>> rows;
  if (!read_number_rows(path, &rows, error) ||
      !require_rows(rows, lutcore::kEvalColours, 2, path, error)) {
    return false;
  }
  for (size_t k = 0; k < delta_e->size(); ++k) {
    // Whole numbers this small are exact in a double, so `!=` is reliable. Rows before a
    // misnumbered one are already stored when this returns false.
    if (rows[k][0] != static_cast<double>(k + 1)) {
      *error = where(path, k) + ": colour number " + std::to_string(k + 1) + " expected";
      return false;
    }
    (*delta_e)[k] = rows[k][1];
  }
  return true;
}

bool read_custom_tolerances(const std::string& data_folder, EvalValues* tolerances,
                            std::string* error) {
  std::string settings;
  if (!read_text(data_folder + "calib.ini", &settings, error)) return false;
  const std::vector<std::string> names = split_lines(settings);
  // Index 22 exists only from 23 lines on, so the size is tested before the element.
  if (names.size() <= kToleranceLine || names[kToleranceLine].empty()) {
    *error = data_folder + "calib.ini names no tolerance file on line " + std::to_string(kToleranceLine);
    return false;
  }
  // The folder and the name are joined as they are, so `data_folder` must end with its separator.
  const std::string path = data_folder + names[kToleranceLine];
  std::vector<std::vector<double>> rows;
  if (!read_number_rows(path, &rows, error)) return false;
  // Zeroing first gives short files their default: with 10 rows, positions 10 to 68 stay 0. Rows
  // beyond the array are ignored.
  tolerances->fill(0.0);
  for (size_t k = 0; k < rows.size() && k < tolerances->size(); ++k) (*tolerances)[k] = rows[k][0];
  return true;
}

}  // namespace calibrate
