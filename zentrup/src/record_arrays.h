#pragma once
// Every array a mode may hand to the calibration library, owned for the mode's duration and
// zero-filled, and the ways the modes hang them off a CM_Params record.
#include <cstdint>
#include <string>
#include <vector>

#include "lutcore/grid17.h"
#include "lutcore/lut_image.h"
#include "vornade/cm_params.h"

namespace zentrup {

class RecordArrays {
 public:
  RecordArrays();

  using LutRows = uint16_t (*)[3];
  using ColourRows = double (*)[3];

  LutRows cur_lut(int i) { return lut_rows(i); }
  LutRows out_lut(int i) { return lut_rows(4 + i); }
  LutRows opt_lut(int i) { return lut_rows(8 + i); }
  LutRows lut1d() { return reinterpret_cast<LutRows>(lut1d_.data()); }
  uint8_t* lut_image(int i) { return &images_[static_cast<size_t>(i) * lutcore::kImageBytes]; }
  uint8_t* opt_image(int i) { return lut_image(4 + i); }
  ColourRows target3d() { return reinterpret_cast<ColourRows>(target3d_.data()); }
  ColourRows meas_initial() { return reinterpret_cast<ColourRows>(meas_initial_.data()); }
  ColourRows meas_current() { return reinterpret_cast<ColourRows>(meas_current_.data()); }
  ColourRows eval_target() { return reinterpret_cast<ColourRows>(eval_target_.data()); }
  double* delta_e() { return delta_e_.data(); }
  uint8_t* judge_ok() { return judge_ok_.data(); }

  // Points every LUT, image and colour field of the record at these arrays.
  void attach_all(CM_Params& p);

 private:
  LutRows lut_rows(int i) {
    return reinterpret_cast<LutRows>(&luts_[static_cast<size_t>(i) * 3 * lutcore::kNodes]);
  }
  std::vector<uint16_t> luts_;
  std::vector<uint16_t> spare_;
  std::vector<uint16_t> lut1d_;
  std::vector<uint8_t> images_;
  std::vector<double> target3d_, meas_initial_, meas_current_, eval_target_, delta_e_;
  std::vector<uint8_t> judge_ok_;
};

}  // namespace zentrup
