#pragma once
// The reference data folder as the calibration library sees it: "calib.ini" names a file per
// line, and the lines of the Base3D model, the target tables and the generator parameter
// files of the standard spaces are read from it. Failures throw std::runtime_error naming
// the file and the line.
#include <string>
#include <utility>
#include <vector>

#include "lutcore/colour.h"

namespace generator_e2e {

// Standard spaces by their number in the data folder.
inline constexpr int kSpaceBT2020 = 1;
inline constexpr int kSpaceDCIP3D65 = 2;
inline constexpr int kSpaceSRGB = 4;

struct DataFolder {
  std::string dir;                          // ends with '/'
  std::vector<std::string> settings_lines;  // "calib.ini", line 0 first
};

DataFolder open_data_folder(const std::string& dir);

std::string base3d_path(const DataFolder& folder);
// Spaces 1..6: their target table and their generator parameter file.
std::string target_path(const DataFolder& folder, int space);
std::string param_path(const DataFolder& folder, int space);
std::string eval_path(const DataFolder& folder, int space);
// Every generator parameter file the folder names (spaces 1..6, then the common one).
std::vector<std::string> param_paths(const DataFolder& folder);

// The first `count` lines of a file of comma-separated numbers, `fields` numbers from each
// (further fields ignored), read as the chain reads number rows (lutcore/number_rows.h).
std::vector<std::vector<double>> read_number_rows(const std::string& path, int count, int fields);

// A table of `count` lines "X,Y,Z".
std::vector<lutcore::Xyz> read_xyz_table(const std::string& path, int count);

// The 69 tolerances of an evaluation file (lines "tolerance,X,Y,Z").
std::vector<double> read_eval_tolerances(const std::string& path);

std::string read_text(const std::string& path);

// Parameter file text with `overrides` appended as "key value" lines: the reader keeps the
// last accepted value of a key, so they replace the file's own.
std::string with_overrides(const std::string& param_text,
                           const std::vector<std::pair<std::string, std::string>>& overrides);

}  // namespace generator_e2e
