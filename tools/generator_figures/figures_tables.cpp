/*
 * Prints the results of the runs as Markdown tables on standard output. Two printers give figures
 * run by run; the other two first gather the rows into groups that share parameter set, LAB,
 * CMPmode and space, then print one line per group with the means over its units. Grouping goes
 * through group_of, whose key is also the printed start of the line, so the key's cells and the
 * table headings must stay in step. The rows are only read, and nothing is kept between calls.
 */
#include "figures_tables.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "lutcore/eval_grid.h"
#include "lutcore/grid17.h"

namespace figures {

using generator_e2e::EvalFigures;
using generator_e2e::SequenceResult;

const char* space_name(int space) {
  static const char* const kNames[] = {"BT.2020", "DCI-P3 D65", "DCI-P3 DCI", "sRGB", "Adobe RGB", "BT.709 g2.4"};
  return space >= 1 && space <= 6 ? kNames[space - 1] : "?";
}

namespace {

// The accumulator of the row's group (parameter set, LAB, CMPmode, space), in the order the
// groups first appear; the key is the group's first table cells.
template <typename Sum>
Sum& group_of(std::vector<std::pair<std::string, Sum>>& groups, const Row& r, const Sum& empty) {
  // The unit is left out of the key on purpose of grouping: rows that differ in unit alone fall
  // into one group.
  char key[256];
  std::snprintf(key, sizeof key, "| %s | %d | %d | %s |", r.params.c_str(), r.lab, r.cmp_mode, space_name(r.space));
  auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == key; });
  // Appending keeps the groups in order of first appearance. It may also move the vector's
  // elements, so a reference returned earlier must not be used after the next call.
  if (it == groups.end()) it = groups.insert(groups.end(), {key, empty});
  return it->second;
}

// A mean of 0.5 and a maximum of 1.25 print as "0.50 / 1.25".
std::string pair(const generator_e2e::DeltaEStats& s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f / %.2f", s.mean, s.max);
  return text;
}

// The order of the tests matters: a run that never took place has no meaningful code, and a failed
// one no meaningful figures. So the cell is a dash, then "code N", and figures only for a run that
// ended with 0.
std::string figures_or_code(const EvalFigures& f, bool ran, int code, bool non_grey) {
  if (!ran) return "–";
  if (code != 0) return "code " + std::to_string(code);
  return pair(non_grey ? f.non_grey : f.all);
}

}  // namespace

// The initial run is passed as having run, so its cell is never a dash. The identity figures have
// no run code and are printed directly.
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
      // An empty list prints as 0.00 instead of being indexed; a filled one must hold kEvalColours
      // values.
      auto at = [k](const EvalFigures& f) { return f.delta_e.empty() ? 0.0 : f.delta_e[k]; };
      std::printf("| %d | (%d, %d, %d) | %.2f | %.2f | %.2f |\n", k + 1, l.r, l.g, l.b, at(s.identity),
                  at(s.initial), at(s.retry));
    }
  }
}

void print_summary(const std::vector<Row>& rows) {
  struct Sum {
    int count = 0;
    bool failed = false;
    generator_e2e::DeltaEStats identity, initial, retry, identity_all, initial_all, retry_all;
    double ring[3] = {}, step[3] = {};  // identity, initial, retry
  };
  // Means add up for a later division, while the maximum is already final: it is the largest of
  // any unit, not an average.
  auto add = [](generator_e2e::DeltaEStats& sum, const generator_e2e::DeltaEStats& s) {
    sum.mean += s.mean;
    sum.max = std::max(sum.max, s.max);
  };
  std::vector<std::pair<std::string, Sum>> sums;
  for (const Row& r : rows) {
    Sum& s = group_of(sums, r, Sum{});
    const SequenceResult& q = r.result;
    // One failed call marks the whole group, whose line then shows no figures. A retry that did
    // not run is not counted as a failure.
    if (q.initial_run.code != 0 || (q.retry_ran && q.retry_run.code != 0)) s.failed = true;
    ++s.count;
    add(s.identity, q.identity.non_grey);
    add(s.initial, q.initial.non_grey);
    add(s.retry, q.retry.non_grey);
    add(s.identity_all, q.identity.all);
    add(s.initial_all, q.initial.all);
    add(s.retry_all, q.retry.all);
    // The order identity, initial, retry sets the indexes of ring and step, and with them the
    // order of the three numbers in a near-grey cell.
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
      // The key already holds the first four cells; this text and the empty cells after it fill
      // the other eight columns.
      std::printf("%s a call failed | | | | | | | |\n", key.c_str());
      continue;
    }
    // The count is copied in by an initialiser because s is a structured binding, which lambdas
    // could not capture by name before C++20. It is at least 1, as a group is created by the row
    // that is then counted.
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

// Each group holds one sum and count per column: the initial LUT and then each retry, so retries =
// 2 gives three columns.
void print_successive_retries(const std::vector<Row>& rows, int retries) {
  std::printf("\n### Non-grey mean after the initial LUT and after each retry (means over the units)\n\n");
  std::printf("| params | LAB | CMPmode | space | initial |");
  for (int r = 1; r <= retries; ++r) std::printf(" retry %d |", r);
  std::printf("\n|---|---|---|---|---|");
  for (int r = 1; r <= retries; ++r) std::printf("---|");
  std::printf("\n");
  std::vector<std::pair<std::string, std::vector<std::pair<double, int>>>> sums;
  for (const Row& r : rows) {
    std::vector<std::pair<double, int>>& means =
        group_of(sums, r, std::vector<std::pair<double, int>>(retries + 1, {0.0, 0}));
    const SequenceResult& q = r.result;
    std::vector<const EvalFigures*> steps;
    if (q.initial_run.code == 0) steps.push_back(&q.initial);
    if (q.retry_ran && q.retry_run.code == 0) steps.push_back(&q.retry);
    for (const EvalFigures& later : q.later_retries) steps.push_back(&later);
    // Both limits are needed: a row may have fewer steps than columns, and steps beyond the last
    // column are dropped.
    for (size_t k = 0; k < steps.size() && k < means.size(); ++k) {
      means[k].first += steps[k]->non_grey.mean;
      // Counted per column, as rows may reach different numbers of steps. If two units give 0.8
      // and 0.6 at a step and a third gives nothing, the cell is 1.4 / 2 = 0.70.
      ++means[k].second;
    }
  }
  for (const auto& [key, step_means] : sums) {
    std::printf("%s", key.c_str());
    for (const auto& [sum, count] : step_means) {
      // No row gave a figure for this column; testing it first also avoids dividing by zero.
      if (count == 0) {
        std::printf(" failed |");
      } else {
        std::printf(" %.2f |", sum / count);
      }
    }
    std::printf("\n");
  }
}

}  // namespace figures
