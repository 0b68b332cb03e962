#include "vpanel_balance.h"

#include <iostream>

#include "platform/atomic_file.h"
#include "sim/backlight.h"
#include "sim/lut_files.h"
#include "sim/target_table.h"
#include "sim/white_balance.h"
#include "vpanel_instrument_time.h"

namespace vpanel {

int run_balance(const BalanceArgs& args) {
  const std::string target_path = args.folder + "/Target3D.txt";
  std::vector<sim::Xyz> table;
  std::string error;
  if (!sim::read_target_table_file(target_path, &table, &error)) return fail(kExitBadInput, error);
  const sim::GreyRamp target = sim::grey_ramp_of(table);
  if (!sim::check_grey_ramp(target, &error)) return fail(kExitBadInput, target_path + ": " + error);

  InstrumentTime time(args.real_time);
  if (!time.load(args.folder, &error)) return fail(kExitBadInput, error);

  sim::MeasurementNoise noise;
  if (args.noise_seed) noise = sim::make_noise(*args.noise_seed, args.unit);
  const sim::WhiteBalanceResult result =
      sim::balance_white(sim::unit_panel(args.unit), target, noise,
                         [&time](const sim::CodeTriple& patch, const sim::Xyz& read) { time.add_reading(patch, read); });
  time.spend();

  const std::string table_path = args.folder + "/" + args.out_name;
  const std::string backlight_path = args.folder + "/" + args.backlight_out_name;
  const std::string table_text = sim::format_code_lines(result.table);
  const std::string backlight_text = sim::format_backlight(result.backlight);
  const std::string time_text = time.text();
  if (!platform::write_files_atomically(
          {{table_path, table_text}, {backlight_path, backlight_text}, {time.path(), time_text}}, &error)) {
    return fail(kExitCannotWrite, error);
  }
  std::cout << "vpanel: balanced unit " << args.unit << (args.noise_seed ? " (with noise)" : "")
            << " to the grey ramp of " << target_path << "\n";
  for (const std::string& line : sim::white_balance_account(target, result)) std::cout << "vpanel: " << line << "\n";
  std::cout << "vpanel: " << result.measurements << " measurements; wrote " << table_path << " and "
            << backlight_path << "\n";
  return kExitOk;
}

}  // namespace vpanel
