#pragma once
// Reading the files a run needs back: evaluation sets of X,Y,Z (targets, measurements), the
// driver's judge result, and the tolerances of the data folder. Strict: every field a finite
// number, every line with the fields asked for; errors name the file and the line.
#include <array>
#include <string>
#include <vector>

#include "lutcore/grid17.h"
#include "lutcore/colour.h"

namespace calibrate {

using EvalSet = std::array<lutcore::Xyz, lutcore::kEvalColours>;
using EvalValues = std::array<double, lutcore::kEvalColours>;

// Every line of a text of comma-separated numbers. False with `*error` set when a line holds a
// field that is not a finite number (empty fields included).
bool parse_number_rows(const std::string& text, const std::string& name,
                       std::vector<std::vector<double>>* rows, std::string* error);
bool read_number_rows(const std::string& path, std::vector<std::vector<double>>* rows,
                      std::string* error);

// The first `count` lines of X,Y,Z of a file (a measurement file, "TargetEva.txt").
bool read_xyz_rows(const std::string& path, size_t count, std::vector<lutcore::Xyz>* colours,
                   std::string* error);
// 69 lines of X,Y,Z in evaluation order ("TargetEva.txt", "MeasureJudgeColor.csv").
bool read_eval_set(const std::string& path, EvalSet* set, std::string* error);

// "JudgeResult_count<n>.csv": 69 lines "n,dE", n = 1..69 in order.
bool read_judge_result(const std::string& path, EvalValues* delta_e, std::string* error);

// The tolerances the library judges custom targets (codes 20 to 23) by: the file named on line
// 22 of the data folder's "calib.ini", first field of each line. Positions for which the file
// has no line get 0, as the library gives them.
bool read_custom_tolerances(const std::string& data_folder, EvalValues* tolerances,
                            std::string* error);

}  // namespace calibrate
