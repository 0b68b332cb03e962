#pragma once
// The road of one LUT on the virtual panel: optionally balance the display's white and grey
// tone, measure the 125 test colours with identity LUTs, generate the initial LUT, load it and
// re-measure, generate the retry LUT from that re-measurement, load it (and so on for further
// retries); the 69 evaluation colours are judged after every step.
#include <array>
#include <cstdint>
#include <vector>

#include "generator_call.h"
#include "panel_evaluation.h"
#include "sim/panel_model.h"
#include "sim/model_white_balance.h"

namespace generator_e2e {

struct SequenceOptions {
  uint32_t unit = 1;          // simulated unit (sim::unit_panel); 0 is the nominal panel
  bool noise = false;         // instrument noise on every measurement
  uint64_t noise_seed = 0;
  int retries = 1;            // retry runs after the initial one (0: stop after the initial LUT)
  // The display's white-balance gains after the 3D LUT; a calibration that sets them passes
  // the same values to the generator as KWP.
  std::array<double, 3> gains{1.0, 1.0, 1.0};
  // Balance the display's white and grey tone to the targets' grey ramp first (the display's
  // backlight and white-balance table, found by measuring greys with unity gains), and measure
  // everything through the table at that backlight.
  bool white_balance = false;
};

struct SequenceResult {
  white_balance::WhiteBalanceResult balance;  // table empty unless the sequence balanced the display
  EvalFigures identity;
  EvalFigures initial;  // valid when initial_run.code is 0
  EvalFigures retry;    // the first retry; valid when retry_run.code is 0
  GeneratorResult initial_run;
  GeneratorResult retry_run;  // the first retry
  bool retry_ran = false;
  // Retries 2, 3, ...: each from the re-measurement through the LUT of the one before, with
  // the first measurement as Meas125, as the calibration library passes them. Stops at the
  // first call that fails (its code in later_code).
  std::vector<EvalFigures> later_retries;
  int later_code = 0;
};

SequenceResult run_sequence(const GeneratorInputs& in, const SequenceOptions& options);

// The display's road: a LUT image as the panel loads it (check byte verified). Throws
// std::runtime_error when the image is refused.
Lut lut_from_image(const std::vector<uint8_t>& image);

}  // namespace generator_e2e
