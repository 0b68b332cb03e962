/*
 * Finds the white-balance table and backlight level that bring the display to the grey ramp of the
 * run's targets, and stores both in the working folder. balance_on_devices reads and checks the
 * ramp, sets full backlight and hands balance_white a RunDevices object, through which the
 * procedure's readings and settings reach the display and the instrument under the step's name.
 * The files are written only after the procedure has returned, so a StepFailed on the way leaves
 * earlier files as they were.
 */
#include "run/white_balance_step.h"

#include <algorithm>
#include <cmath>

#include "lutcore/grid17.h"
#include "formats/backlight.h"
#include "formats/lut_files.h"
#include "formats/target_table.h"
#include "white_balance/white_balance.h"
#include "run/step_files.h"
#include "run/steps.h"

namespace calibrate {
namespace {

class RunDevices : public white_balance::WhiteBalanceDevices {
 public:
  RunDevices(const std::string& step, Display& display, Instrument& instrument)
      : step_(step), display_(display), instrument_(instrument) {}

  lutcore::Xyz read_patch(const lutcore::CodeTriple& codes) override {
    lutcore::CodeTriple whole;
    // Rounded, then clamped, so each code is whole and within 0 to kMaxCode: 1.5 is shown as 2,
    // and -3 as 0.
    for (int c = 0; c < 3; ++c) whole[c] = std::clamp(std::round(codes[c]), 0.0, double{lutcore::kMaxCode});
    return instrument_.measure(step_, display_, {whole}).front();
  }
  int backlight_steps() const override { return display_.backlight_steps(); }
  void set_backlight(double level) override { display_.set_backlight(step_, level); }
  void load_white_balance(const std::vector<lutcore::LutEntry>& table) override {
    display_.set_white_balance(step_, table);
  }

 private:
  // References, not copies: the object must not outlive the call that made it.
  const std::string& step_;
  Display& display_;
  Instrument& instrument_;
};

}  // namespace

WhiteBalanceOutcome balance_on_devices(const std::string& step, Display& display,
                                       Instrument& instrument, const std::string& folder) {
  const std::string target_path = folder + "/Target3D.txt";
  std::vector<lutcore::Xyz> targets;
  std::string error;
  if (!formats::read_target_table_file(target_path, &targets, &error)) throw StepFailed(step, error);
  const white_balance::GreyRamp ramp = white_balance::grey_ramp_of(targets);
  // Checked before the display is touched, so unusable targets leave its backlight and table
  // unchanged.
  if (!white_balance::check_grey_ramp(ramp, &error)) throw StepFailed(step, target_path + ": " + error);

  // At full light first: the procedure only dims the backlight where the white needs it.
  display.set_backlight(step, 1.0);
  RunDevices devices(step, display, instrument);
  const white_balance::WhiteBalanceResult result = white_balance::balance_white(devices, ramp);

  const std::string table_path = folder + "/" + kWhiteBalanceFile;
  const std::string backlight_path = folder + "/" + kBacklightFile;
  // Written as one set because the table belongs to the backlight level it was found at; a new
  // table beside an old level would not match.
  write_files_or_fail(step, {{table_path, formats::format_code_lines(result.table)},
                             {backlight_path, formats::format_backlight(result.backlight)}});
  WhiteBalanceOutcome outcome;
  outcome.backlight = result.backlight;
  outcome.account.push_back("balanced the display to the grey ramp of " + target_path);
  for (const std::string& line : white_balance::white_balance_account(ramp, result)) outcome.account.push_back(line);
  outcome.account.push_back(std::to_string(result.measurements) + " measurements; wrote " + table_path +
                            " and " + backlight_path);
  return outcome;
}

}  // namespace calibrate
