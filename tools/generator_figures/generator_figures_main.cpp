// generator_figures: how well the 3D-LUT generator calibrates the virtual panel. For every
// generator parameter file of the data folder, both search strategies (LAB 0/1), both pass
// variants (CMPmode 0/2), a few target spaces and a few simulated units, it runs the road of
// one LUT (identity -> initial LUT -> one retry, or more) and prints the CIE 1976 colour
// differences at the 69 evaluation colours as Markdown tables. See README.md beside this file.
#include <chrono>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "calibration_sequence.h"
#include "data_folder_tables.h"
#include "figures_options.h"
#include "figures_tables.h"
#include "lutcore/grid17.h"
#include "param_sets.h"
#include "platform/module_path.h"
#include "testsupport/temp_dir.h"

namespace {

using figures::ParamSet;
using figures::Row;

// Reads all tables before the first run, then nests set, strategy, space and unit, so rows come
// out in that order. The function prints nothing itself until the loops are done; an exception
// during a run therefore reaches main before any of the report is written here.
int run(const figures::Options& options) {
  const generator_e2e::DataFolder folder = generator_e2e::open_data_folder(options.data_dir);
  const std::vector<ParamSet> sets =
      figures::param_sets(options.param_files.empty() ? generator_e2e::param_paths(folder) : options.param_files);
  // Read once per space and reused by every set and strategy. A space listed twice shares one
  // entry here but is still run twice below.
  std::map<int, std::vector<lutcore::Xyz>> targets;
  for (int space : options.spaces) {
    targets[space] = generator_e2e::read_xyz_table(generator_e2e::target_path(folder, space), lutcore::kNodes);
  }
  // Declared outside the loops because in.param_path names a file in this folder, which the later
  // runs are given.
  const testsupport::TempDir temp;
  std::vector<Row> rows;
  const auto started = std::chrono::steady_clock::now();
  int calls = 0;
  for (const ParamSet& set : sets) {
    for (const figures::Strategy& strategy : options.strategies) {
      std::vector<std::pair<std::string, std::string>> overrides = {
          {"LAB", std::to_string(strategy.lab)}, {"CMPmode", std::to_string(strategy.cmp_mode)}};
      // The strategy's pair comes first in the list and the user's overrides follow in the order
      // they were given.
      overrides.insert(overrides.end(), options.overrides.begin(), options.overrides.end());
      generator_e2e::GeneratorInputs in;
      in.base3d_path = generator_e2e::base3d_path(folder);
      in.kwp = options.gains;
      in.mode = options.mode;
      in.sub_mode = options.sub_mode;
      // The same file name serves each set and strategy in turn, so the runs of one strategy must
      // finish before the next text is written. This holds because run_sequence is called in
      // sequence, inside this turn.
      in.param_path = temp.write("params.txt", generator_e2e::with_overrides(set.text, overrides));
      for (int space : options.spaces) {
        in.targets = targets[space];
        for (int unit : options.units) {
          // Built afresh for each unit, but with the same noise seed, so rows differ by set,
          // strategy, space and unit and not by the seed.
          generator_e2e::SequenceOptions sequence;
          sequence.unit = static_cast<uint32_t>(unit);
          sequence.noise = options.noise;
          sequence.noise_seed = options.noise_seed;
          sequence.gains = options.gains;
          sequence.retries = options.retries;
          sequence.white_balance = options.white_balance;
          rows.push_back({set.label, strategy.lab, strategy.cmp_mode, space, unit,
                          generator_e2e::run_sequence(in, sequence)});
          // One call for the initial LUT plus one per retry: 2 sets, 4 strategies, 3 spaces and 2
          // units make 48 runs, which with one retry count as 96 calls.
          calls += 1 + options.retries;
        }
      }
    }
  }
  // Covers the loops only, not the reading of the tables; the steady clock keeps the figure right
  // if the system time is changed meanwhile.
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("## Generator figures\n\ndata folder %s; overrides:", folder.dir.c_str());
  for (const auto& [key, value] : options.overrides) std::printf(" %s=%s", key.c_str(), value.c_str());
  // Finishes the line begun above: " none" fills the gap after "overrides:" when the loop had
  // nothing to print.
  std::printf("%s; noise %s; %s; gains %g, %g, %g; mode %d, sub-mode %d; %d generator calls in %.1f s\n",
              options.overrides.empty() ? " none" : "", options.noise ? "on" : "off",
              options.white_balance ? "white balanced" : "no white balance", options.gains[0],
              options.gains[1], options.gains[2], options.mode, options.sub_mode, calls, seconds);
  std::printf("\nParameter sets (LAB and CMPmode as in each table row):\n\n");
  for (const ParamSet& set : sets) {
    // These values were parsed from the file as it stands, before the overrides went into the text
    // the generator gets.
    const struct_param& v = set.values;
    std::printf("- %s: %s: thDEF %d, NRM %d, th_cutoff %g, deltaCoefRetry1 %g\n", set.label.c_str(),
                set.files.c_str(), v.thDEF, v.NRM, v.th_cutoff, v.deltaCoefRetry1);
  }
  figures::print_summary(rows);
  if (options.retries > 1) figures::print_successive_retries(rows, options.retries);
  if (options.detail) figures::print_detail(rows);
  if (options.per_colour) figures::print_per_colour(rows);
  return 0;
}

}  // namespace

// Exits with 2 for arguments that do not parse, 1 for an exception from the run, and 0 for help or
// a finished report.
int main(int argc, char** argv) {
  figures::Options options;
  // Set before parsing so that it acts as the default. The name is appended directly, so
  // executable_dir() has to end in a separator.
  options.data_dir = platform::executable_dir() + "dat/";
  std::string error;
  if (!figures::parse_options(argc, argv, &options, &error)) {
    std::fprintf(stderr, "generator_figures: %s\n%s", error.c_str(), figures::kUsage);
    return 2;
  }
  if (options.help) {
    std::fputs(figures::kUsage, stdout);
    return 0;
  }
  // An exception that nobody catches may end the process without unwinding; the handler makes sure
  // run's locals, the temporary folder among them, are destroyed.
  try {
    return run(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "generator_figures: %s\n", e.what());
    return 1;
  }
}
