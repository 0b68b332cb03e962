#pragma once
// The road of one LUT on the virtual panel: measure the 125 test colours with identity LUTs,
// generate the initial LUT, load it and re-measure, generate the retry LUT from that
// re-measurement, load it; the 69 evaluation colours are judged after every step.
#include <array>
#include <cstdint>
#include <vector>

#include "generator_call.h"
#include "panel_evaluation.h"
#include "sim/panel_model.h"

namespace generator_e2e {

struct SequenceOptions {
  uint32_t unit = 1;          // simulated unit (sim::unit_panel); 0 is the nominal panel
  bool noise = false;         // instrument noise on every measurement
  uint64_t noise_seed = 0;
  bool retry = true;          // false: stop after the initial LUT
  // The display's white-balance gains after the 3D LUT; a calibration that sets them passes
  // the same values to the generator as KWP.
  std::array<double, 3> gains{1.0, 1.0, 1.0};
};

struct SequenceResult {
  EvalFigures identity;
  EvalFigures initial;  // valid when initial_run.code is 0
  EvalFigures retry;    // valid when retry_run.code is 0 (and a retry was asked for)
  GeneratorResult initial_run;
  GeneratorResult retry_run;
  bool retry_ran = false;
};

SequenceResult run_sequence(const GeneratorInputs& in, const SequenceOptions& options);

// The display's road: a LUT image as the panel loads it (check byte verified). Throws
// std::runtime_error when the image is refused.
Lut lut_from_image(const std::vector<uint8_t>& image);

}  // namespace generator_e2e
