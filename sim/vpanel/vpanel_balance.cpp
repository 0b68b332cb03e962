#include "vpanel_balance.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "platform/atomic_file.h"
#include "sim/backlight.h"
#include "sim/lut_files.h"
#include "sim/target_table.h"
#include "sim/white_balance.h"

namespace vpanel {
namespace {

std::string format(const char* pattern, double a, double b = 0.0, double c = 0.0) {
  char text[128];
  std::snprintf(text, sizeof text, pattern, a, b, c);
  return text;
}

std::string describe_white(const sim::Xyz& white) {
  const sim::Chromaticity c = sim::chromaticity_of(white);
  return format("%.2f cd/m2 at x %.4f, y %.4f", white.Y, c.x, c.y);
}

// The lines after the table is written: what the unit was balanced to and how well.
void print_summary(const sim::GreyRamp& target, const sim::WhiteBalanceResult& result) {
  const sim::Xyz& asked = target[sim::kGreyLevels - 1];
  const sim::Xyz& white = result.ramp[sim::kGreyLevels - 1];
  std::cout << "vpanel: white " << describe_white(white) << "\n";
  std::cout << "vpanel: backlight " << sim::format_backlight_level(result.backlight) << "\n";
  if (result.white_colour_clipped || result.white_lowered) {
    std::cout << "vpanel: the target white, " << describe_white(asked) << ", is "
              << (result.white_colour_clipped ? "a colour the panel cannot show" : "brighter than the panel shows")
              << "; balanced to the white above instead\n";
  }
  double largest = 0.0;
  int reached = 0;
  std::string missed;
  for (int k = 1; k < sim::kGreyLevels; ++k) {
    if (result.reached[k]) {
      largest = std::max(largest, result.delta_e[k]);
      ++reached;
    } else {
      missed += (missed.empty() ? "" : ", ") + std::to_string(k) + format(" (%.2f)", result.delta_e[k]);
    }
  }
  std::cout << "vpanel: grey ramp after balancing: ";
  if (missed.empty()) {
    std::cout << format("max dE*ab %.3f over levels 1..16", largest) << "\n";
  } else {
    if (reached > 0) std::cout << format("max dE*ab %.3f", largest) << " over the " << reached << " levels it shows; ";
    std::cout << "levels the panel cannot show (dE*ab): " << missed << "\n";
  }
}

}  // namespace

int run_balance(const BalanceArgs& args) {
  const std::string target_path = args.folder + "/Target3D.txt";
  std::vector<sim::Xyz> table;
  std::string error;
  if (!sim::read_target_table_file(target_path, &table, &error)) return fail(kExitBadInput, error);
  const sim::GreyRamp target = sim::grey_ramp_of(table);
  if (!sim::check_grey_ramp(target, &error)) return fail(kExitBadInput, target_path + ": " + error);

  sim::MeasurementNoise noise;
  if (args.noise_seed) noise = sim::make_noise(*args.noise_seed, args.unit);
  const sim::WhiteBalanceResult result = sim::balance_white(sim::unit_panel(args.unit), target, noise);

  const std::string table_path = args.folder + "/" + args.out_name;
  const std::string backlight_path = args.folder + "/" + args.backlight_out_name;
  const std::string table_text = sim::format_code_lines(result.table);
  const std::string backlight_text = sim::format_backlight(result.backlight);
  if (!platform::write_files_atomically({{table_path, table_text}, {backlight_path, backlight_text}}, &error)) {
    return fail(kExitCannotWrite, error);
  }
  std::cout << "vpanel: balanced unit " << args.unit << (args.noise_seed ? " (with noise)" : "")
            << " to the grey ramp of " << target_path << "\n";
  print_summary(target, result);
  std::cout << "vpanel: " << result.measurements << " measurements; wrote " << table_path << " and "
            << backlight_path << "\n";
  return kExitOk;
}

}  // namespace vpanel
