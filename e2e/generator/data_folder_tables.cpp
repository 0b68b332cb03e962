/*
 * Finds the tables of a data folder through its calib.ini and reads them as rows of numbers. The
 * folder is opened once, which keeps the lines of calib.ini; the path functions then pick a file
 * name by its fixed line, and the readers take such a path. Every failure is thrown as
 * std::runtime_error, so a caller never gets a short table.
 */
#include "data_folder_tables.h"

#include <sstream>
#include <stdexcept>
#include <utility>

#include "lutcore/grid17.h"
#include "lutcore/number_rows.h"
#include "platform/file_read.h"

namespace generator_e2e {
namespace {

constexpr int kBase3DLine = 1;
constexpr int kFirstTargetLine = 2;  // space 1; spaces 1..6 follow one another
constexpr int kFirstParamLine = 9;   // space 1
constexpr int kCommonParamLine = 15;
constexpr int kFirstEvalLine = 16;   // space 1
constexpr int kStandardSpaces = 6;

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what); }

const std::string& settings_line(const DataFolder& folder, int line) {
  // Indexing the vector does not check the range, so a calib.ini that is too short has to be
  // caught here.
  if (line < 0 || line >= static_cast<int>(folder.settings_lines.size())) {
    fail(folder.dir + "calib.ini has no line " + std::to_string(line));
  }
  return folder.settings_lines[line];
}

int space_line(int first_line, int space) {
  // Without this check, space 7 would quietly give a line of another group: for the parameters 9 +
  // 7 - 1 = 15, the common file.
  if (space < 1 || space > kStandardSpaces) fail("no standard space " + std::to_string(space));
  return first_line + space - 1;
}

}  // namespace

std::string read_text(const std::string& path) {
  std::string text, why;
  if (platform::read_regular_file(path, platform::Links::kFollow, &text, &why) !=
      platform::FileRead::kRead) {
    fail("cannot open " + path + (why.empty() ? "" : ": " + why));
  }
  return text;
}

DataFolder open_data_folder(const std::string& dir) {
  DataFolder folder;
  // An empty folder name stays empty, so the paths are relative to the working directory; adding a
  // slash would point them at the root.
  folder.dir = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  std::istringstream lines(read_text(folder.dir + "calib.ini"));
  for (std::string line; std::getline(lines, line);) {
    // Files with Windows line ends would otherwise leave a carriage return at the end of each file
    // name.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank lines are kept as well, because the tables are found by line number.
    folder.settings_lines.push_back(line);
  }
  return folder;
}

std::string base3d_path(const DataFolder& folder) {
  return folder.dir + settings_line(folder, kBase3DLine);
}

std::string target_path(const DataFolder& folder, int space) {
  return folder.dir + settings_line(folder, space_line(kFirstTargetLine, space));
}

std::string param_path(const DataFolder& folder, int space) {
  return folder.dir + settings_line(folder, space_line(kFirstParamLine, space));
}

std::string eval_path(const DataFolder& folder, int space) {
  return folder.dir + settings_line(folder, space_line(kFirstEvalLine, space));
}

// Gives seven paths in a fixed order: spaces 1 to 6, then the common file.
std::vector<std::string> param_paths(const DataFolder& folder) {
  std::vector<std::string> paths;
  for (int space = 1; space <= kStandardSpaces; ++space) paths.push_back(param_path(folder, space));
  paths.push_back(folder.dir + settings_line(folder, kCommonParamLine));
  return paths;
}

std::vector<std::vector<double>> read_number_rows(const std::string& path, int count, int fields) {
  lutcore::RowRules rules;
  rules.fields = static_cast<size_t>(fields);
  rules.max_rows = static_cast<size_t>(count);
  std::vector<std::vector<double>> rows;
  size_t bad_line = 0;
  if (!lutcore::parse_number_rows(read_text(path), rules, &rows, &bad_line)) {
    fail(path + " line " + std::to_string(bad_line) + " does not start with " +
         std::to_string(fields) + " numbers");
  }
  // Parsing can succeed on a file that ends early, so the number of rows is checked separately.
  if (static_cast<int>(rows.size()) < count) {
    fail(path + " has " + std::to_string(rows.size()) + " lines, " + std::to_string(count) +
         " expected");
  }
  return rows;
}

std::vector<lutcore::Xyz> read_xyz_table(const std::string& path, int count) {
  std::vector<lutcore::Xyz> table;
  for (const std::vector<double>& row : read_number_rows(path, count, 3)) {
    table.push_back({row[0], row[1], row[2]});
  }
  return table;
}

std::vector<double> read_eval_tolerances(const std::string& path) {
  std::vector<double> tolerances;
  for (const std::vector<double>& row : read_number_rows(path, lutcore::kEvalColours, 4)) {
    // Each row must have four numbers, but only the first is the tolerance.
    tolerances.push_back(row[0]);
  }
  return tolerances;
}

std::string with_overrides(const std::string& param_text,
                           const std::vector<std::pair<std::string, std::string>>& overrides) {
  std::string text = param_text;
  // Without the line end, the first override would run into the last line: "A 1" and "B 2" would
  // become "A 1B 2".
  if (!text.empty() && text.back() != '\n') text += '\n';
  // Overrides go at the end in the given order, and entries with the same key further up stay in
  // the text.
  for (const auto& [key, value] : overrides) text += key + " " + value + "\n";
  return text;
}

}  // namespace generator_e2e
