/*
 * Plays a calibration on a simulated panel: measure, generate a LUT, load it, judge the result,
 * and repeat for the retries. The panel is the state that ties the steps together, since each
 * measurement and judgement sees whatever tables it holds at that moment. The order of loading and
 * measuring therefore decides what the figures mean.
 */
#include "calibration_sequence.h"

#include <stdexcept>
#include <string>
#include <string_view>

#include "formats/lut_files.h"

namespace generator_e2e {

Lut lut_from_image(const std::vector<uint8_t>& image) {
  Lut lut;
  std::string error;
  const std::string_view bytes(reinterpret_cast<const char*>(image.data()), image.size());
  if (!formats::parse_lut3d(bytes, &lut, &error)) throw std::runtime_error("LUT image refused: " + error);
  return lut;
}

SequenceResult run_sequence(const GeneratorInputs& in, const SequenceOptions& options) {
  sim::MeasurementNoise noise =
      options.noise ? sim::make_noise(options.noise_seed, options.unit) : sim::MeasurementNoise{};
  sim::VirtualPanel panel;
  panel.params = sim::unit_panel(options.unit);
  panel.luts.lut3d = sim::identity_lut3d();
  panel.luts.gain = options.gains;

  SequenceResult result;
  if (options.white_balance) {
    // The balance comes before the first measurement, because the generator must see the colours
    // through the same table and backlight as all later steps.
    result.balance = sim::balance_white(panel.params, white_balance::grey_ramp_of(in.targets), noise);
    panel.luts.white_balance = result.balance.table;
    panel.backlight = result.balance.backlight;
  }
  const std::vector<lutcore::Xyz> meas125 = measure_test_colours(panel, noise);
  result.identity = judge_luts(panel, noise, in.targets);

  result.initial_run = run_initial(in, meas125);
  if (result.initial_run.code != 0) return result;
  panel.luts.lut3d = lut_from_image(result.initial_run.image);
  result.initial = judge_luts(panel, noise, in.targets);
  Lut current = result.initial_run.lut;
  // Each retry measures through the LUT loaded last, but still passes the first measurement, taken
  // with the identity LUT, along with it.
  for (int retry = 1; retry <= options.retries; ++retry) {
    const std::vector<lutcore::Xyz> meas125_re = measure_test_colours(panel, noise);
    const GeneratorResult run = run_retry(in, meas125, meas125_re, current);
    if (retry == 1) {
      result.retry_run = run;
      result.retry_ran = true;
    }
    if (run.code != 0) {
      // The code of a failed first retry is already in retry_run, so later_code stays 0 for it.
      if (retry > 1) result.later_code = run.code;
      break;
    }
    panel.luts.lut3d = lut_from_image(run.image);
    current = run.lut;
    const EvalFigures figures = judge_luts(panel, noise, in.targets);
    if (retry == 1) {
      result.retry = figures;
    } else {
      result.later_retries.push_back(figures);
    }
  }
  return result;
}

}  // namespace generator_e2e
