/*
 * Runs the balance command from target file to written results. The grey ramp is taken from the
 * target table and checked, the simulated unit is balanced to it, and each reading reported on the
 * way is charged to the time account. Inputs are read before the measuring starts, so a bad one
 * fails early, and the success report is printed only after the files are written.
 */
#include "vpanel_balance.h"

#include <iostream>

#include "platform/atomic_file.h"
#include "formats/backlight.h"
#include "formats/lut_files.h"
#include "formats/target_table.h"
#include "sim/model_white_balance.h"
#include "vpanel_instrument_time.h"

namespace vpanel {

int run_balance(const BalanceArgs& args) {
  const std::string target_path = args.folder + "/Target3D.txt";
  std::vector<lutcore::Xyz> table;
  std::string error;
  if (!formats::read_target_table_file(target_path, &table, &error)) return fail(kExitBadInput, error);
  const white_balance::GreyRamp target = white_balance::grey_ramp_of(table);
  // The path is put in front here because the check gets only the ramp, not the file it came from.
  if (!white_balance::check_grey_ramp(target, &error)) return fail(kExitBadInput, target_path + ": " + error);

  InstrumentTime time(args.real_time);
  if (!time.load(args.folder, &error)) return fail(kExitBadInput, error);

  sim::MeasurementNoise noise;
  if (args.noise_seed) noise = sim::make_noise(*args.noise_seed, args.unit);
  // The callback holds time by reference, so time has to outlive this call.
  const white_balance::WhiteBalanceResult result =
      sim::balance_white(sim::unit_panel(args.unit), target, noise,
                         [&time](const sim::CodeTriple& patch, const lutcore::Xyz& read) { time.add_reading(patch, read); });
  time.spend();

  const std::string table_path = args.folder + "/" + args.out_name;
  const std::string backlight_path = args.folder + "/" + args.backlight_out_name;
  const std::string table_text = formats::format_code_lines(result.table);
  const std::string backlight_text = formats::format_backlight(result.backlight);
  // Taken after the balancing, so that the account text includes its readings.
  const std::string time_text = time.text();
  // Table, backlight level and account go into one call, because the table is valid only with the
  // backlight it was found at.
  if (!platform::write_files_atomically(
          {{table_path, table_text}, {backlight_path, backlight_text}, {time.path(), time_text}}, &error)) {
    return fail(kExitCannotWrite, error);
  }
  std::cout << "vpanel: balanced unit " << args.unit << (args.noise_seed ? " (with noise)" : "")
            << " to the grey ramp of " << target_path << "\n";
  for (const std::string& line : white_balance::white_balance_account(target, result)) std::cout << "vpanel: " << line << "\n";
  std::cout << "vpanel: " << result.measurements << " measurements; wrote " << table_path << " and "
            << backlight_path << "\n";
  return kExitOk;
}

}  // namespace vpanel
