/*
 * Turns a colour-space code into data file names, and those files into tables. The settings text
 * is split into lines, the code's units digit selects a line by arithmetic or by a special case,
 * and the named file is parsed row by row through a callback that stores the values. ReadBase3D
 * and ReadDiffTable take a ready path instead of selecting one. ReadBase3D also works with a
 * process-wide table, so what a short or failed read leaves behind depends on earlier reads.
 */
#include "settings_readers.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "base3d.h"
#include "data_file.h"
#include "lutcore/grid17.h"
#include "record_rows.h"
#include "result_codes.h"
#include "space_code.h"

namespace vornade {
namespace {

using lutcore::kEvalColours;
using lutcore::kNodes;

// The settings lines of standard space u: its target table, its evaluation file and its
// generator parameter file (spaces 1 to 6, and 7 for the parameter file).
int target_line(int u) {
  return u == kBt2020At600 ? settings_line::kSpace7Targets : settings_line::kFirstTargetTable + u - 1;
}
int eval_line(int u) {
  return u == kBt2020At600 ? settings_line::kSpace7Eval : settings_line::kFirstEvalFile + u - 1;
}
int param_line(int u) { return settings_line::kFirstParamFile + u - 1; }

// Stores fields skip_fields + 0..2 of every row as X, Y, Z.
std::function<void(int, const double*)> xyz_into(double (*out)[3], int skip_fields) {
  // The pointer is captured, not the rows, so the array must outlive the callback and have room
  // for each row delivered.
  return [out, skip_fields](int row, const double* v) {
    for (int c = 0; c < 3; ++c) out[row][c] = v[skip_fields + c];
  };
}

DataFileStatus read_xyz_rows(const std::string& path, int max_rows, int skip_fields,
                             double (*out)[3]) {
  return read_data_rows(path, max_rows, skip_fields + 3, FieldKind::kReal,
                        xyz_into(out, skip_fields));
}

}  // namespace

int standard_file_code(int reader_result, int space) {
  switch (reader_result) {
    case kReadTargetFailed:
      return kStdTargetFile - space;
    case kReadEvalFailed:
      return kStdEvalFile - space;
    default:  // the settings file (code 0 names no standard space and never comes here)
      return kStdSettings - space;
  }
}

bool read_settings(const DataFolder& folder, std::string (&lines)[kSettingsLines]) {
  // Clearing first leaves no old names behind when the load fails or the text ends early.
  for (auto& line : lines) line.clear();
  std::string text;
  if (!load_data_text(folder.path("calib.ini"), kSettingsLines, text)) return false;
  size_t start = 0;
  for (int i = 0; i < kSettingsLines && start < text.size(); ++i) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines[i] = text.substr(start, end - start);
    // With CR LF line ends the carriage return would otherwise become part of the file name.
    if (!lines[i].empty() && lines[i].back() == '\r') lines[i].pop_back();
    start = end + 1;
  }
  return true;
}

int ReadFileNames(const DataFolder& folder, int code, FileNames* names) {
  std::string lines[kSettingsLines];
  if (!read_settings(folder, lines)) return kReadSettingsFailed;
  const int u = SpaceCode{code}.standard_space();
  const bool wide = u == kBt2020At600 || u == kReferenceConversion;
  names->base3d = lines[wide ? settings_line::kBase3DWide : settings_line::kBase3D];
  if (code == 0) {  // the standard set: the parameter files of spaces 1 to 4
    for (int k = 0; k < 4; ++k) names->params[k] = lines[param_line(kBt2020 + k)];
  } else if (u >= kBt2020 && u <= kBt2020At600) {
    names->params[0] = lines[param_line(u)];
  } else {
    names->params[0] = lines[settings_line::kSharedParamFile];
    if (u == kReferenceConversion) names->params[1] = lines[settings_line::kDiffTable];
  }
  return kOk;
}

int ReadStdTargets(const DataFolder& folder, const lutcore::Log& log, int code,
                   double (*target3d)[3], double (*eval_target)[3]) {
  std::string lines[kSettingsLines];
  if (!read_settings(folder, lines)) return kReadSettingsFailed;
  // Tested after the settings file, so an unreadable one is reported first even for code 0.
  if (code == 0) return kReadCodeZero;
  const int u = SpaceCode{code}.standard_space();
  const std::string target_path = folder.path(lines[target_line(u)]);
  const std::string eval_path = folder.path(lines[eval_line(u)]);

  // Both files must open before anything is printed or read. Both are parsed before either is
  // stored, so a bad file leaves the caller's arrays alone; rows past a short file keep theirs.
  std::string target_text, eval_text;
  if (!load_data_text(target_path, kNodes, target_text)) return kReadTargetFailed;
  if (!load_data_text(eval_path, kEvalColours, eval_text)) return kReadEvalFailed;
  std::vector<double> targets(3 * kNodes), evals(3 * kEvalColours);
  int target_rows = 0, eval_rows = 0;
  log.text("i1:strt");
  if (parse_data_text(target_text, 3, FieldKind::kReal, xyz_into(colours(targets.data()), 0),
                      &target_rows) != DataFileStatus::kOk) {
    return kReadTargetFailed;
  }
  log.text("\ni2:strt");
  // Column 0 of an evaluation row is the tolerance that ReadJudgeRef stores; here it is skipped
  // and columns 1 to 3 are kept.
  if (parse_data_text(eval_text, 4, FieldKind::kReal, xyz_into(colours(evals.data()), 1),
                      &eval_rows) != DataFileStatus::kOk) {
    return kReadEvalFailed;
  }
  std::copy(targets.begin(), targets.begin() + 3 * target_rows, &target3d[0][0]);
  std::copy(evals.begin(), evals.begin() + 3 * eval_rows, &eval_target[0][0]);
  return kOk;
}

int ReadJudgeRef(const DataFolder& folder, int code, double (*eval_target)[3],
                 double* tolerances) {
  std::string lines[kSettingsLines];
  if (!read_settings(folder, lines)) return kReadSettingsFailed;
  const SpaceCode space{code};
  const int u = space.standard_space();
  int line = settings_line::kToleranceFile;
  if (u == kBt2020At600) {
    line = settings_line::kSpace7Eval;
  } else if (space.custom_fields()) {
    line = settings_line::kToleranceFile;
  } else if (code == 0) {
    line = eval_line(kDciP3D65);  // code 0 is judged against space 2
  } else if (u != 0) {
    line = eval_line(u);
  }
  // The tolerance file is read as a single column, so eval_target then stays as the caller passed
  // it.
  const bool with_targets = line != settings_line::kToleranceFile;
  const DataFileStatus status = read_data_rows(
      folder.path(lines[line]), kEvalColours, with_targets ? 4 : 1, FieldKind::kReal,
      [&](int row, const double* v) {
        tolerances[row] = v[0];
        if (with_targets) {
          for (int c = 0; c < 3; ++c) eval_target[row][c] = v[1 + c];
        }
      });
  return status == DataFileStatus::kOk ? 0 : kReadFileFailed;
}

int ReadBase3D(DataFolder& folder, const std::string& path) {
  Base3DTable& table = folder.base3d();
  process_last_base3d().copy_to(table);
  if (read_xyz_rows(path, kNodes, 0, table.node) != DataFileStatus::kOk) return -1;
  // Reached only after a successful read, so a bad file cannot replace the table that later calls
  // start from.
  process_last_base3d().replace(table);
  return 0;
}

int ReadDiffTable(const std::string& path, uint16_t (*lut)[3]) {
  int rows = 0;
  read_data_rows(
      path, kNodes, 3, FieldKind::kInteger,
      [&](int row, const double* v) {
        for (int c = 0; c < 3; ++c) {
          // Limiting comes before the cast because converting an out-of-range double to uint16_t
          // is undefined: 0 gives 32768, while 40000 gives 72768 and is cut to 65535.
          lut[row][c] = static_cast<uint16_t>(std::clamp(v[c] + 32768.0, 0.0, 65535.0));
        }
      },
      &rows);
  return rows;
}

}  // namespace vornade
