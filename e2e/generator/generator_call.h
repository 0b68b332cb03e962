#pragma once
// One call of the generator `Quadrell` over plain vectors, as the calibration library makes
// it: an initial run from the first measurement, or a retry run that corrects the previous
// LUT from a re-measurement through it. The generator's console log goes to /dev/null.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "lutcore/colour.h"
#include "sim/panel_luts.h"

namespace generator_e2e {

using Lut = std::vector<sim::LutEntry>;  // 4913 entries in 17-grid order

struct GeneratorInputs {
  std::string base3d_path;
  std::string param_path;
  std::vector<lutcore::Xyz> targets;  // 4913, the target table
  std::array<double, 3> kwp{1.0, 1.0, 1.0};
  uint16_t set_cd = 600;
  int mode = 0;      // run mode and sub-mode as the calibration library passes them
  int sub_mode = 0;
};

struct GeneratorResult {
  int code = 0;
  Lut lut;                     // out_3D (as handed in when the call fails)
  std::vector<uint8_t> image;  // lut_image, 29479 bytes
};

// `meas125` holds the 125 test colours; throws std::invalid_argument on tables of the
// wrong size.
GeneratorResult run_initial(const GeneratorInputs& in, const std::vector<lutcore::Xyz>& meas125);
GeneratorResult run_retry(const GeneratorInputs& in, const std::vector<lutcore::Xyz>& meas125,
                          const std::vector<lutcore::Xyz>& meas125_re, const Lut& current);

}  // namespace generator_e2e
