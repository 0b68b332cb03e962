/*
 * Builds the input for the calibration tests: a parameter record wired to arrays the fixture owns,
 * and text files with predictable contents. The record holds raw pointers, so the fixture must
 * outlive its use.
 */
#include "record_fixture.h"

#include <cstdio>
#include <sstream>

namespace vornade_test {

FullRecord::FullRecord() {
  const size_t lut_size = 3 * lutcore::kNodes;
  for (int i = 0; i < 4; ++i) {
    // The LUT pool is split into 4 current, 4 output and 16 option tables, 24 in all; the image
    // pool into 4 + 16 = 20.
    p.cur_lut[i] = &luts[i * lut_size];
    p.out_lut[i] = &luts[(4 + i) * lut_size];
    p.lut_image[i] = &images[i * 29479];
  }
  for (int i = 0; i < 16; ++i) {
    p.opt_lut[i] = &luts[(8 + i) * lut_size];
    p.opt_image[i] = &images[(4 + i) * 29479];
  }
  // Shares storage with cur_lut[0].
  p.opt_spare[0] = &luts[0];
  p.lut1d = lut1d.data();
  p.target3d = target3d.data();
  p.meas_initial = meas_initial.data();
  p.meas_current = meas_current.data();
  p.eval_target = eval_target.data();
  p.delta_e = delta_e.data();
  p.judge_ok = judge_ok.data();
  data_folder = "./";
  // Must be set again whenever data_folder is assigned a new text.
  p.data_folder = data_folder.data();
  p.cube_path_1d = cube_1d.data();
  p.cube_path_3d = cube_3d.data();
  p.pass_flag = -1;
  p.gamma_x100 = 220;
  p.target_luminance = 100;
}

void DataFolder::settings(const std::map<int, std::string>& lines, int count) const {
  std::string text;
  for (int i = 0; i < count; ++i) {
    const auto it = lines.find(i);
    text += (it == lines.end() ? std::string("unused") : it->second) + "\n";
  }
  write("calib.ini", text);
}

double xyz_value(int row, int component, double scale) {
  return scale * (row + 1) + component * 0.25;
}

void DataFolder::xyz_file(const std::string& name, int rows, double scale,
                          const std::string& prefix) const {
  std::ostringstream text;
  for (int r = 0; r < rows; ++r) {
    char line[128];
    // %g keeps six significant digits, so 83521.25 would lose its last digit in the file.
    std::snprintf(line, sizeof line, "%s%g,%g,%g\n", prefix.c_str(), xyz_value(r, 0, scale),
                  xyz_value(r, 1, scale), xyz_value(r, 2, scale));
    text << line;
  }
  write(name, text.str());
}

}  // namespace vornade_test
