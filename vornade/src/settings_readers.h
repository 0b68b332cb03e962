#pragma once
// "calib.ini" in the data folder is a numbered list of data file names: the line number
// says what a file is. These readers pick the lines for a colour-space code and read the
// files they name. Every reader reads the settings file again; nothing is cached.
#include <cstdint>
#include <string>

#include "data_folder.h"
#include "lutcore/log.h"

namespace vornade {

inline constexpr int kSettingsLines = 32;

// Settings line numbers (from 0).
namespace settings_line {
inline constexpr int kBase3D = 1;            // Base3D for codes whose units digit is not 7 or 8
inline constexpr int kFirstTargetTable = 2;  // lines 2..7: target tables of spaces 1..6
inline constexpr int kFirstParamFile = 9;    // lines 9..14: parameter files of spaces 1..6
inline constexpr int kSpace8Targets = 9;     // space 8 targets share line 9
inline constexpr int kSharedParamFile = 15;  // spaces 7, 8 and codes 10, 20, 30
inline constexpr int kFirstEvalFile = 16;    // lines 16..21: evaluation files of spaces 1..6
inline constexpr int kToleranceFile = 22;
inline constexpr int kSpace7Targets = 23;    // also the evaluation file of space 8
inline constexpr int kBase3DWide = 24;       // Base3D for units digit 7 or 8
inline constexpr int kDiffTable = 25;
inline constexpr int kSpace7Eval = 26;
}  // namespace settings_line

// Results of the readers.
inline constexpr int kReadSettingsFailed = -1;  // "calib.ini" cannot be read
inline constexpr int kReadCodeZero = -2;        // standard targets: code 0 names no space
inline constexpr int kReadFileFailed = -2;      // judge reference: its file
inline constexpr int kReadTargetFailed = -3;    // standard targets: the target table
inline constexpr int kReadEvalFailed = -4;      // standard targets: the evaluation file

// The code of a standard-target reader result for space u: kStdSettings - u,
// kStdTargetFile - u or kStdEvalFile - u.
int standard_file_code(int reader_result, int space);

// The settings file's first 32 lines; missing lines are empty. False when it cannot be read.
bool read_settings(const DataFolder& folder, std::string (&lines)[kSettingsLines]);

struct FileNames {
  std::string base3d;
  std::string params[4];
};

// Base3D file name and up to four parameter file names for `code`. 0, or -1 when the
// settings file cannot be read.
int ReadFileNames(const DataFolder& folder, int code, FileNames* names);

// Target table (4913 x 3) and evaluation targets (69 x 3) of the standard space of `code`.
// 0; -1 settings file; -2 code 0; -3 target file; -4 evaluation file (cannot be opened or
// malformed). Logs "i1:strt" and "\ni2:strt" as it reads, once both files have opened.
int ReadStdTargets(const DataFolder& folder, const lutcore::Log& log, int code,
                   double (*target3d)[3], double (*eval_target)[3]);

// 69 tolerances and, except from the tolerance file, the 69 evaluation targets for `code`.
// 0; -1 settings file; -2 the selected file cannot be opened or is malformed.
int ReadJudgeRef(const DataFolder& folder, int code, double (*eval_target)[3],
                 double* tolerances);

// Reads a Base3D file into the call's Base3D table, which starts from the table the process
// read last: 0, or -1 when the file cannot be opened or is malformed (the table is then the
// process's last one). Entries past a short file keep that table's values. A table read
// becomes the process's last one.
int ReadBase3D(DataFolder& folder, const std::string& path);

// Reads a reference difference table: each value v becomes v + 32768, limited to 0..65535, in
// the next LUT entry. Returns the number of lines read; 0 when the file cannot be opened or
// is malformed (the LUT is then unchanged).
int ReadDiffTable(const std::string& path, uint16_t (*lut)[3]);

}  // namespace vornade
