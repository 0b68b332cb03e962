#pragma once
// Judging a LUT on the virtual panel as the calibration's evaluation does: the 69 evaluation
// colours measured through the panel's LUTs against their targets, CIE 1976 colour
// differences in CIELAB relative to the target white (evaluation position 69).
#include <vector>

#include "lutcore/colour.h"
#include "sim/measurement.h"

namespace generator_e2e {

// The 125 test colours shown on `panel`, in test-colour order.
std::vector<lutcore::Xyz> measure_test_colours(const sim::VirtualPanel& panel, sim::MeasurementNoise& noise);

// The targets of the 69 evaluation colours, taken from a 4913-entry target table.
std::vector<lutcore::Xyz> eval_targets(const std::vector<lutcore::Xyz>& targets);

// dE*ab of 69 measured colours against 69 targets, in evaluation order; std::invalid_argument
// on other sizes.
std::vector<double> eval_delta_e(const std::vector<lutcore::Xyz>& measured, const std::vector<lutcore::Xyz>& targets);

// The 17-grid nodes beside the grey band (largest minus smallest level exactly 2): the ring
// whose corrections the generator attenuates. No evaluation colour lies on it.
std::vector<int> near_grey_nodes();

struct DeltaEStats {
  double mean = 0.0;
  double max = 0.0;
};

struct EvalFigures {
  DeltaEStats non_grey;   // evaluation positions 1..60: the colours the LUT corrects
  DeltaEStats all;        // positions 1..69: the grey ramp 61..69 (black among it) as well
  DeltaEStats near_grey;  // the near-grey ring, measured without noise
  // How abruptly the error changes from the ring to the grey band: per ring node, the length
  // of the difference between its CIELAB error and that of the grey-band node one level
  // further in (the highest channels lowered by one). Large where the ring is corrected and
  // the grey band beside it is not.
  DeltaEStats near_grey_step;
  std::vector<double> delta_e;  // per evaluation position, 69
};

// The LUTs loaded in `panel` judged against a 4913-entry target table.
EvalFigures judge_luts(const sim::VirtualPanel& panel, sim::MeasurementNoise& noise,
                       const std::vector<lutcore::Xyz>& targets);

}  // namespace generator_e2e
