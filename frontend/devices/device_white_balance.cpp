/*
 * Runs the white-balance procedure on a real display and instrument by adapting them to the
 * interface the procedure expects. The grey ramp is read and checked before a device is touched,
 * so a bad target table fails with the display unchanged. The two result files are written only
 * after the procedure has returned; a device failure leaves by exception before that.
 */
#include "devices/device_white_balance.h"

#include <algorithm>
#include <cmath>

#include "lutcore/grid17.h"
#include "sim/backlight.h"
#include "sim/lut_files.h"
#include "sim/target_table.h"
#include "sim/white_balance.h"
#include "run/step_files.h"
#include "run/steps.h"

namespace calibrate {
namespace {

// Lends the procedure the run's devices under one step name. It holds references only, so the
// step, display and instrument must outlive it.
class RunDevices : public sim::WhiteBalanceDevices {
 public:
  RunDevices(const std::string& step, Display& display, Instrument& instrument)
      : step_(step), display_(display), instrument_(instrument) {}

  sim::Xyz read_patch(const sim::CodeTriple& codes) override {
    sim::CodeTriple whole;
    // The procedure may ask for fractional codes, while the display takes whole ones within range:
    // 1023.5 becomes 1024, and -3 becomes 0. The colour returned is therefore that of the rounded
    // patch.
    for (int c = 0; c < 3; ++c) whole[c] = std::clamp(std::round(codes[c]), 0.0, double{lutcore::kMaxCode});
    // The instrument puts the patch on the display itself; front() relies on one colour coming
    // back for the one patch.
    return instrument_.measure(step_, display_, {whole}).front();
  }
  int backlight_steps() const override { return display_.backlight_steps(); }
  void set_backlight(double level) override { display_.set_backlight(step_, level); }
  void load_white_balance(const std::vector<sim::LutEntry>& table) override {
    display_.set_white_balance(step_, table);
  }

 private:
  const std::string& step_;
  Display& display_;
  Instrument& instrument_;
};

}  // namespace

WhiteBalanceOutcome balance_on_devices(const std::string& step, Display& display,
                                       Instrument& instrument, const std::string& folder) {
  const std::string target_path = folder + "/Target3D.txt";
  std::vector<sim::Xyz> targets;
  std::string error;
  if (!sim::read_target_table_file(target_path, &targets, &error)) throw StepFailed(step, error);
  const sim::GreyRamp ramp = sim::grey_ramp_of(targets);
  if (!sim::check_grey_ramp(ramp, &error)) throw StepFailed(step, target_path + ": " + error);

  // At full light first: the procedure only dims the backlight where the white needs it.
  display.set_backlight(step, 1.0);
  RunDevices devices(step, display, instrument);
  const sim::WhiteBalanceResult result = sim::balance_white(devices, ramp);

  const std::string table_path = folder + "/" + kWhiteBalanceFile;
  const std::string backlight_path = folder + "/" + kBacklightFile;
  write_files_or_fail(step, {{table_path, sim::format_code_lines(result.table)},
                             {backlight_path, sim::format_backlight(result.backlight)}});
  WhiteBalanceOutcome outcome;
  outcome.backlight = result.backlight;
  outcome.account.push_back("balanced the display to the grey ramp of " + target_path);
  for (const std::string& line : sim::white_balance_account(ramp, result)) outcome.account.push_back(line);
  outcome.account.push_back(std::to_string(result.measurements) + " measurements; wrote " + table_path +
                            " and " + backlight_path);
  return outcome;
}

}  // namespace calibrate
