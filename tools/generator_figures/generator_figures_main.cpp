// generator_figures: how well the 3D-LUT generator calibrates the virtual panel. For every
// generator parameter file of the data folder, both search strategies (LAB 0/1), both pass
// variants (CMPmode 0/2), a few target spaces and a few simulated units, it runs the road of
// one LUT (identity -> initial LUT -> one retry) and prints the CIE 1976 colour differences
// at the 69 evaluation colours as Markdown tables. See README.md beside this file.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "calibration_sequence.h"
#include "data_folder_tables.h"
#include "figures_options.h"
#include "lutcore/eval_grid.h"
#include "lutcore/grid17.h"
#include "platform/module_path.h"
#include "quadrell/quadrell.h"
#include "testsupport/temp_dir.h"

namespace {

using generator_e2e::EvalFigures;
using generator_e2e::SequenceResult;

struct ParamSet {
  std::string label;  // "P1", "P2", ... in the tables
  std::string files;  // the files that give these values
  std::string text;
  struct_param values;
};

bool same_values(const struct_param& a, const struct_param& b) {
  return a.CMPmode == b.CMPmode && a.thDEF == b.thDEF && a.coefA == b.coefA && a.coefB == b.coefB &&
         a.NRM == b.NRM && a.LAB == b.LAB && a.th_cutoff == b.th_cutoff &&
         a.deltaCoefRetry1 == b.deltaCoefRetry1 && a.deltaCoefRetry2 == b.deltaCoefRetry2 &&
         a.deltaCoefRetry3 == b.deltaCoefRetry3;
}

// The parameter files, read as the generator reads them; files that give the same values
// (whatever their comments) are merged into one set.
std::vector<ParamSet> param_sets(const std::vector<std::string>& paths) {
  std::vector<ParamSet> sets;
  for (const std::string& path : paths) {
    const std::string text = generator_e2e::read_text(path);
    const std::string name = path.substr(path.find_last_of('/') + 1);
    struct_param values{};
    read_para_file(struct_ID_grp{0.0, 1}, path.c_str(), &values);
    auto same = std::find_if(sets.begin(), sets.end(),
                             [&](const ParamSet& s) { return same_values(s.values, values); });
    if (same != sets.end()) {
      same->files += ", " + name;
    } else {
      sets.push_back({"P" + std::to_string(sets.size() + 1), name, text, values});
    }
  }
  return sets;
}

struct Row {
  std::string params;
  int lab, cmp_mode, space, unit;
  SequenceResult result;
};

const char* space_name(int space) {
  switch (space) {
    case generator_e2e::kSpaceBT2020: return "BT.2020";
    case generator_e2e::kSpaceDCIP3D65: return "DCI-P3 D65";
    case 3: return "DCI-P3 DCI";
    case generator_e2e::kSpaceSRGB: return "sRGB";
    case 5: return "Adobe RGB";
    case 6: return "BT.709 g2.4";
    default: return "?";
  }
}

std::string pair(const generator_e2e::DeltaEStats& s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f / %.2f", s.mean, s.max);
  return text;
}

std::string figures_or_code(const EvalFigures& f, bool ran, int code, bool non_grey) {
  if (!ran) return "–";
  if (code != 0) return "code " + std::to_string(code);
  return pair(non_grey ? f.non_grey : f.all);
}

void print_detail(const std::vector<Row>& rows) {
  std::printf("\n### Mean / max dE*ab per run\n\n");
  std::printf("| params | LAB | CMPmode | space | unit | identity non-grey | initial non-grey | retry non-grey "
              "| identity all | initial all | retry all |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
  for (const Row& r : rows) {
    const SequenceResult& s = r.result;
    std::printf("| %s | %d | %d | %s | %d | %s | %s | %s | %s | %s | %s |\n", r.params.c_str(), r.lab,
                r.cmp_mode, space_name(r.space), r.unit, pair(s.identity.non_grey).c_str(),
                figures_or_code(s.initial, true, s.initial_run.code, true).c_str(),
                figures_or_code(s.retry, s.retry_ran, s.retry_run.code, true).c_str(), pair(s.identity.all).c_str(),
                figures_or_code(s.initial, true, s.initial_run.code, false).c_str(),
                figures_or_code(s.retry, s.retry_ran, s.retry_run.code, false).c_str());
  }
}

void print_per_colour(const std::vector<Row>& rows) {
  for (const Row& r : rows) {
    const SequenceResult& s = r.result;
    std::printf("\n### dE*ab per evaluation colour: %s, LAB %d, CMPmode %d, %s, unit %d\n\n", r.params.c_str(),
                r.lab, r.cmp_mode, space_name(r.space), r.unit);
    std::printf("| position | node (r, g, b) | identity | initial | retry |\n|---|---|---|---|---|\n");
    for (int k = 0; k < lutcore::kEvalColours; ++k) {
      const lutcore::Levels l = lutcore::node_levels(lutcore::kEvalGridList[k]);
      auto at = [k](const EvalFigures& f) { return f.delta_e.empty() ? 0.0 : f.delta_e[k]; };
      std::printf("| %d | (%d, %d, %d) | %.2f | %.2f | %.2f |\n", k + 1, l.r, l.g, l.b, at(s.identity),
                  at(s.initial), at(s.retry));
    }
  }
}

// Means over the units of each (params, LAB, CMPmode, space), worst maxima.
void print_summary(const std::vector<Row>& rows) {
  struct Sum {
    int count = 0;
    bool failed = false;
    generator_e2e::DeltaEStats identity, initial, retry, identity_all, initial_all, retry_all;
    double ring[3] = {}, step[3] = {};  // identity, initial, retry
  };
  auto add = [](generator_e2e::DeltaEStats& sum, const generator_e2e::DeltaEStats& s) {
    sum.mean += s.mean;
    sum.max = std::max(sum.max, s.max);
  };
  std::vector<std::pair<std::string, Sum>> sums;
  for (const Row& r : rows) {
    char key[256];
    std::snprintf(key, sizeof key, "| %s | %d | %d | %s |", r.params.c_str(), r.lab, r.cmp_mode, space_name(r.space));
    auto it = std::find_if(sums.begin(), sums.end(), [&](const auto& s) { return s.first == key; });
    if (it == sums.end()) it = sums.insert(sums.end(), {key, Sum{}});
    Sum& s = it->second;
    const SequenceResult& q = r.result;
    if (q.initial_run.code != 0 || (q.retry_ran && q.retry_run.code != 0)) s.failed = true;
    ++s.count;
    add(s.identity, q.identity.non_grey);
    add(s.initial, q.initial.non_grey);
    add(s.retry, q.retry.non_grey);
    add(s.identity_all, q.identity.all);
    add(s.initial_all, q.initial.all);
    add(s.retry_all, q.retry.all);
    const EvalFigures* luts[3] = {&q.identity, &q.initial, &q.retry};
    for (int k = 0; k < 3; ++k) {
      s.ring[k] += luts[k]->near_grey.mean;
      s.step[k] += luts[k]->near_grey_step.mean;
    }
  }
  std::printf("\n### Means over the units (largest max); near-grey: identity / initial / retry\n\n");
  std::printf("| params | LAB | CMPmode | space | identity non-grey | initial non-grey | retry non-grey "
              "| identity all | initial all | retry all | near-grey ring | near-grey step |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  for (const auto& [key, s] : sums) {
    if (s.failed) {
      std::printf("%s a call failed | | | | | | | |\n", key.c_str());
      continue;
    }
    auto cell = [n = s.count](const generator_e2e::DeltaEStats& d) {
      char text[32];
      std::snprintf(text, sizeof text, "%.2f (%.2f)", d.mean / n, d.max);
      return std::string(text);
    };
    auto three = [n = s.count](const double v[3]) {
      char text[48];
      std::snprintf(text, sizeof text, "%.2f / %.2f / %.2f", v[0] / n, v[1] / n, v[2] / n);
      return std::string(text);
    };
    std::printf("%s %s | %s | %s | %s | %s | %s | %s | %s |\n", key.c_str(), cell(s.identity).c_str(),
                cell(s.initial).c_str(), cell(s.retry).c_str(), cell(s.identity_all).c_str(), cell(s.initial_all).c_str(),
                cell(s.retry_all).c_str(), three(s.ring).c_str(), three(s.step).c_str());
  }
}

// Non-grey means after the initial LUT and after each retry, means over the units.
void print_successive_retries(const std::vector<Row>& rows, int retries) {
  std::printf("\n### Non-grey mean after the initial LUT and after each retry (means over the units)\n\n");
  std::printf("| params | LAB | CMPmode | space | initial |");
  for (int r = 1; r <= retries; ++r) std::printf(" retry %d |", r);
  std::printf("\n|---|---|---|---|---|");
  for (int r = 1; r <= retries; ++r) std::printf("---|");
  std::printf("\n");
  std::vector<std::pair<std::string, std::vector<std::pair<double, int>>>> sums;
  for (const Row& r : rows) {
    char key[256];
    std::snprintf(key, sizeof key, "| %s | %d | %d | %s |", r.params.c_str(), r.lab, r.cmp_mode, space_name(r.space));
    auto it = std::find_if(sums.begin(), sums.end(), [&](const auto& s) { return s.first == key; });
    if (it == sums.end()) {
      it = sums.insert(sums.end(), {key, std::vector<std::pair<double, int>>(retries + 1, {0.0, 0})});
    }
    const SequenceResult& q = r.result;
    std::vector<const EvalFigures*> steps;
    if (q.initial_run.code == 0) steps.push_back(&q.initial);
    if (q.retry_ran && q.retry_run.code == 0) steps.push_back(&q.retry);
    for (const EvalFigures& later : q.later_retries) steps.push_back(&later);
    for (size_t k = 0; k < steps.size() && k < it->second.size(); ++k) {
      it->second[k].first += steps[k]->non_grey.mean;
      ++it->second[k].second;
    }
  }
  for (const auto& [key, means] : sums) {
    std::printf("%s", key.c_str());
    for (const auto& [sum, count] : means) {
      if (count == 0) {
        std::printf(" failed |");
      } else {
        std::printf(" %.2f |", sum / count);
      }
    }
    std::printf("\n");
  }
}

int run(const figures::Options& options) {
  const generator_e2e::DataFolder folder = generator_e2e::open_data_folder(options.data_dir);
  const std::vector<ParamSet> sets =
      param_sets(options.param_files.empty() ? generator_e2e::param_paths(folder) : options.param_files);
  std::map<int, std::vector<sim::Xyz>> targets;
  for (int space : options.spaces) {
    targets[space] = generator_e2e::read_xyz_table(generator_e2e::target_path(folder, space), lutcore::kNodes);
  }
  const testsupport::TempDir temp;
  std::vector<Row> rows;
  const auto started = std::chrono::steady_clock::now();
  int calls = 0;
  for (const ParamSet& set : sets) {
    for (const figures::Strategy& strategy : options.strategies) {
      std::vector<std::pair<std::string, std::string>> overrides = {
          {"LAB", std::to_string(strategy.lab)}, {"CMPmode", std::to_string(strategy.cmp_mode)}};
      overrides.insert(overrides.end(), options.overrides.begin(), options.overrides.end());
      generator_e2e::GeneratorInputs in;
      in.base3d_path = generator_e2e::base3d_path(folder);
      in.kwp = options.gains;
      in.mode = options.mode;
      in.sub_mode = options.sub_mode;
      in.param_path = temp.write("params.txt", generator_e2e::with_overrides(set.text, overrides));
      for (int space : options.spaces) {
        in.targets = targets[space];
        for (int unit : options.units) {
          generator_e2e::SequenceOptions sequence;
          sequence.unit = static_cast<uint32_t>(unit);
          sequence.noise = options.noise;
          sequence.noise_seed = options.noise_seed;
          sequence.gains = options.gains;
          sequence.retries = options.retries;
          rows.push_back({set.label, strategy.lab, strategy.cmp_mode, space, unit,
                          generator_e2e::run_sequence(in, sequence)});
          calls += 1 + options.retries;
        }
      }
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("## Generator figures\n\ndata folder %s; overrides:", folder.dir.c_str());
  for (const auto& [key, value] : options.overrides) std::printf(" %s=%s", key.c_str(), value.c_str());
  std::printf("%s; noise %s; gains %g, %g, %g; mode %d, sub-mode %d; %d generator calls in %.1f s\n",
              options.overrides.empty() ? " none" : "", options.noise ? "on" : "off", options.gains[0],
              options.gains[1], options.gains[2], options.mode, options.sub_mode, calls, seconds);
  std::printf("\nParameter sets (LAB and CMPmode as in each table row):\n\n");
  for (const ParamSet& set : sets) {
    const struct_param& v = set.values;
    std::printf("- %s: %s: thDEF %d, NRM %d, th_cutoff %g, deltaCoefRetry1 %g\n", set.label.c_str(),
                set.files.c_str(), v.thDEF, v.NRM, v.th_cutoff, v.deltaCoefRetry1);
  }
  print_summary(rows);
  if (options.retries > 1) print_successive_retries(rows, options.retries);
  if (options.detail) print_detail(rows);
  if (options.per_colour) print_per_colour(rows);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  figures::Options options;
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
  try {
    return run(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "generator_figures: %s\n", e.what());
    return 1;
  }
}
