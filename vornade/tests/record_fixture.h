#pragma once
// Test fixtures for the calibration API: a complete CM_Params record with every array it may
// point to, and a data folder with a settings file.
#include <map>
#include <string>
#include <vector>

#include "lutcore/grid17.h"
#include "testsupport/temp_dir.h"
#include "vornade/cm_params.h"

namespace vornade_test {

// A record whose every pointer is set to an owned array of the right size.
struct FullRecord {
  FullRecord();
  FullRecord(const FullRecord&) = delete;
  FullRecord& operator=(const FullRecord&) = delete;

  CM_Params p{};
  std::vector<uint16_t> luts = std::vector<uint16_t>(24 * 3 * lutcore::kNodes);
  std::vector<uint8_t> images = std::vector<uint8_t>(20 * 29479);
  std::vector<uint16_t> lut1d = std::vector<uint16_t>(3 * 1024);
  std::vector<double> target3d = std::vector<double>(3 * lutcore::kNodes);
  std::vector<double> meas_initial = std::vector<double>(3 * 125);
  std::vector<double> meas_current = std::vector<double>(3 * 125);
  std::vector<double> eval_target = std::vector<double>(3 * 69);
  std::vector<double> delta_e = std::vector<double>(69);
  std::vector<uint8_t> judge_ok = std::vector<uint8_t>(69);
  std::string data_folder;
  std::string cube_1d, cube_3d;

  double (*targets())[3] { return reinterpret_cast<double(*)[3]>(target3d.data()); }
  double (*evals())[3] { return reinterpret_cast<double(*)[3]>(eval_target.data()); }
  double (*measured())[3] { return reinterpret_cast<double(*)[3]>(meas_current.data()); }
};

// A temporary data folder: "calib.ini" and the data files it names.
class DataFolder : public testsupport::TempDir {
 public:
  // Folder text as the library takes it (ending in '/').
  std::string folder() const { return path() + "/"; }
  // Writes "calib.ini" with `count` lines; line i holds lines[i] when given, else "unused".
  void settings(const std::map<int, std::string>& lines, int count = 32) const;
  // Writes `rows` lines of `prefix_fields` + X, Y, Z where X, Y, Z = f(row).
  void xyz_file(const std::string& name, int rows, double scale, const std::string& prefix = "") const;
};

// Value written by DataFolder::xyz_file at a row and component.
double xyz_value(int row, int component, double scale);

}  // namespace vornade_test
