#include "settings_readers.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <vector>

#include "base3d.h"
#include "data_file.h"
#include "data_folder.h"
#include "lutcore/grid17.h"

namespace vornade {
namespace {

using lutcore::kEvalColours;
using lutcore::kNodes;

int units_digit(int code) { return code % 10; }

double (*rows_of(std::vector<double>& v))[3] { return reinterpret_cast<double(*)[3]>(v.data()); }

// Stores fields skip_fields + 0..2 of every row as X, Y, Z.
std::function<void(int, const double*)> xyz_into(double (*out)[3], int skip_fields) {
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

bool read_settings(std::string (&lines)[kSettingsLines]) {
  for (auto& line : lines) line.clear();
  const std::string path = data_path("calib.ini");
  if (path.empty()) return false;
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  for (int i = 0; i < kSettingsLines && std::getline(in, line); ++i) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines[i] = line;
  }
  return true;
}

int ReadFileNames(int code, FileNames* names) {
  std::string lines[kSettingsLines];
  if (!read_settings(lines)) return -1;
  const int u = units_digit(code);
  names->base3d = lines[(u == 7 || u == 8) ? settings_line::kBase3DWide : settings_line::kBase3D];
  if (code == 0) {
    for (int k = 0; k < 4; ++k) names->params[k] = lines[settings_line::kFirstParamFile + k];
  } else if (u >= 1 && u <= 7) {
    names->params[0] = lines[u + 8];
  } else {
    names->params[0] = lines[settings_line::kSharedParamFile];
    if (u == 8) names->params[1] = lines[settings_line::kDiffTable];
  }
  return 0;
}

int ReadStdTargets(int code, double (*target3d)[3], double (*eval_target)[3]) {
  std::string lines[kSettingsLines];
  if (!read_settings(lines)) return -1;
  if (code == 0) return -2;
  const int u = units_digit(code);
  const std::string target_path =
      data_path(lines[u == 7 ? settings_line::kSpace7Targets : u + 1]);
  const std::string eval_path = data_path(lines[u == 7 ? settings_line::kSpace7Eval : u + 15]);

  // Both files must open before anything is printed or read. Both are parsed before either is
  // stored, so a bad file leaves the caller's arrays alone; rows past a short file keep theirs.
  std::vector<std::string> target_lines, eval_lines;
  if (!load_data_lines(target_path, kNodes, target_lines)) return -3;
  if (!load_data_lines(eval_path, kEvalColours, eval_lines)) return -4;
  std::vector<double> targets(3 * kNodes), evals(3 * kEvalColours);
  int target_rows = 0, eval_rows = 0;
  std::printf("i1:strt");
  if (parse_data_rows(target_lines, 3, FieldKind::kReal, xyz_into(rows_of(targets), 0),
                      &target_rows) != DataFileStatus::kOk) {
    return -3;
  }
  std::printf("\ni2:strt");
  if (parse_data_rows(eval_lines, 4, FieldKind::kReal, xyz_into(rows_of(evals), 1),
                      &eval_rows) != DataFileStatus::kOk) {
    return -4;
  }
  std::copy(targets.begin(), targets.begin() + 3 * target_rows, &target3d[0][0]);
  std::copy(evals.begin(), evals.begin() + 3 * eval_rows, &eval_target[0][0]);
  return 0;
}

int ReadJudgeRef(int code, double (*eval_target)[3], double* tolerances) {
  std::string lines[kSettingsLines];
  if (!read_settings(lines)) return -1;
  const int u = units_digit(code);
  int line = settings_line::kToleranceFile;
  if (u == 7) {
    line = settings_line::kSpace7Eval;
  } else if (code >= 20) {
    line = settings_line::kToleranceFile;
  } else if (code == 0) {
    line = settings_line::kFirstEvalFile + 1;  // code 0 is judged against space 2
  } else if (u != 0) {
    line = u + 15;
  }
  const bool with_targets = line != settings_line::kToleranceFile;
  const DataFileStatus status = read_data_rows(
      data_path(lines[line]), kEvalColours, with_targets ? 4 : 1, FieldKind::kReal,
      [&](int row, const double* v) {
        tolerances[row] = v[0];
        if (with_targets) {
          for (int c = 0; c < 3; ++c) eval_target[row][c] = v[1 + c];
        }
      });
  return status == DataFileStatus::kOk ? 0 : -2;
}

int ReadBase3D(const std::string& path) {
  return read_xyz_rows(path, kNodes, 0, base3d_table()) == DataFileStatus::kOk ? 0 : -1;
}

int ReadDiffTable(const std::string& path, uint16_t (*lut)[3]) {
  int rows = 0;
  read_data_rows(
      path, kNodes, 3, FieldKind::kInteger,
      [&](int row, const double* v) {
        for (int c = 0; c < 3; ++c) {
          lut[row][c] = static_cast<uint16_t>(std::clamp(v[c] + 32768.0, 0.0, 65535.0));
        }
      },
      &rows);
  return rows;
}

}  // namespace vornade
