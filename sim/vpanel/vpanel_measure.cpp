/*
 * Runs the measure command: builds a virtual panel from the unit, the optional tables, the gains
 * and the backlight, measures the chosen patches and writes the colours with the updated time
 * account. Faults in the inputs end the run before measuring, and the two files are handed over in
 * one write at the end.
 */
#include "vpanel_measure.h"

#include <iostream>

#include "platform/atomic_file.h"
#include "formats/lut_files.h"
#include "formats/patch_list.h"
#include "formats/target_table.h"
#include "sim/measurement.h"
#include "vpanel_instrument_time.h"

namespace vpanel {

int run_measure(const MeasureArgs& args) {
  sim::VirtualPanel panel;
  panel.params = sim::unit_panel(args.unit);
  std::string error;
  // An empty path skips the read, and the panel keeps its default for that stage.
  if (!args.lut3d_path.empty() && !formats::read_lut3d_file(args.lut3d_path, &panel.luts.lut3d, &error)) {
    return fail(kExitBadInput, error);
  }
  if (!args.lut1d_path.empty() && !formats::read_lut1d_file(args.lut1d_path, &panel.luts.lut1d, &error)) {
    return fail(kExitBadInput, error);
  }
  if (!args.wb_path.empty() &&
      !formats::read_white_balance_file(args.wb_path, &panel.luts.white_balance, &error)) {
    return fail(kExitBadInput, error);
  }
  for (int c = 0; c < 3; ++c) panel.luts.gain[c] = args.gain[c];
  panel.backlight = args.backlight;
  // Tested before the account is loaded, so a missing folder is told as an output that cannot be
  // written, exit code 4, not as bad input.
  if (!is_directory(args.folder)) return fail(kExitCannotWrite, "no folder " + args.folder);

  InstrumentTime time(args.real_time);
  if (!time.load(args.folder, &error)) return fail(kExitBadInput, error);

  std::vector<sim::CodeTriple> patches;
  if (args.kind == Kind::kPatchList) {
    if (!formats::read_patch_list_file(args.patches_path, &patches, &error)) return fail(kExitBadInput, error);
  } else {
    patches = args.kind == Kind::kAdjust ? sim::adjust_patches() : sim::judge_patches();
  }
  sim::MeasurementNoise noise;
  // The seed is combined with the unit number; without a seed the default noise object is used.
  if (args.noise_seed) noise = sim::make_noise(*args.noise_seed, args.unit);
  const std::vector<lutcore::Xyz> colours = sim::measure_patches(panel, patches, noise);
  // Pairs patch i with colour i, so both lists must have the same order and length.
  for (size_t i = 0; i < patches.size(); ++i) time.add_reading(patches[i], colours[i]);
  time.spend();

  const std::string path = args.folder + "/" + args.out_name;
  const std::string colours_text = formats::format_xyz_lines(colours);
  // Must follow the charging loop, or the account would lack this run's readings.
  const std::string time_text = time.text();
  if (!platform::write_files_atomically({{path, colours_text}, {time.path(), time_text}}, &error)) {
    return fail(kExitCannotWrite, error);
  }
  std::cout << "vpanel: wrote " << path << " (" << colours.size() << " colours, unit " << args.unit
            << (args.noise_seed ? ", with noise" : "") << ")\n";
  return kExitOk;
}

}  // namespace vpanel
