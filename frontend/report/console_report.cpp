/*
 * Prints a finished run as aligned text and reduces it to one-line results. print_pass_table takes
 * the stored differences of each evaluation through the spread and tolerance counts, then prints
 * the verdict and hands over to print_device_steps, so one call gives both tables. Nothing here
 * changes the record. A figure that cannot be given appears as a dash or with its recorded reason.
 */
#include "report/console_report.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "formats/backlight.h"
#include "platform/format.h"
#include "report/text_format.h"

namespace calibrate {
namespace {

// Mean, 95th percentile and maximum, in columns of 7.
std::string columns(const Spread& s) {
  // Seven characters each make a block 21 wide; the headings in print_pass_table are spaced by
  // hand to match, so change both together.
  return right_aligned(fixed(s.mean, 2), 7) + right_aligned(fixed(s.p95, 2), 7) +
         right_aligned(fixed(s.max, 2), 7);
}

std::string within_text(const RunRecord& record, const Evaluation& e) {
  // The dash keeps the row complete; print_pass_table gives the reason once, below the table.
  if (!record.has_tolerances) return "-";
  const WithinCount c = count_within(e.differences.ab, record.tolerances);
  return std::to_string(c.within) + "/" + std::to_string(c.counted);
}

// The stage's readings and modelled time from the instrument's account, or "-".
std::string instrument_cell(const StageActivity& a) {
  // The dash fills only the readings column, so it lines up under the counts and the time is left
  // off.
  if (!a.instrument) return right_aligned("-", 10);
  return right_aligned(std::to_string(a.instrument->readings), 10) + " in " +
         right_aligned(minutes_seconds(a.instrument->seconds), 6);
}

}  // namespace

void print_pass_table(const RunRecord& record, std::ostream& out) {
  out << "\nColour differences at the 69 evaluation colours (black left out), " << display_name(record)
      << ", target " << record.options.target.name << ":\n"
      << "                         dE*ab                 CIEDE2000        within\n"
      << "                 mean    p95    max     mean    p95    max   tolerance\n";
  for (const Evaluation& e : record.evaluations) {
    const Spread ab = spread_without_black(e.differences.ab);
    const Spread de = spread_without_black(e.differences.de2000);
    out << left_aligned(e.label, 14) << columns(ab) << "  " << columns(de) << "   "
        << within_text(record, e) << "\n";
  }
  if (!record.has_tolerances) out << "(no tolerances: " << record.tolerance_problem << ")\n";
  if (record.backlight) {
    out << "White balance: " << kWhiteBalanceFile << " at backlight "
        << formats::format_backlight_level(*record.backlight) << " (" << kBacklightFile
        << "), every row after the first measured through it\n";
  }
  // The verdict is the recorded one, not worked out again from the table; the printed disagreement
  // shows how closely the two sets of dE*ab match for the last pass.
  out << "Verdict of zentrup mode 3 (" << record.judge_file << "): "
      << (record.verdict_pass ? "PASS" : "FAIL") << "; its dE*ab agree with the table's within "
      << fixed(judge_disagreement(record), 6) << "\n\n";
  print_device_steps(record, out);
}

void print_device_steps(const RunRecord& record, std::ostream& out) {
  if (record.device_road()) {
    out << "Device steps: display " << record.display_description << "; instrument "
        << record.instrument_description << "\n"
        << "stage           commands   uploads    measurements   calculation   instrument (model)\n";
    // The width includes the unit: 1.5 at width 10 becomes "1.50 s" with four spaces before it.
    const auto seconds = [](double s, size_t width) { return right_aligned(fixed(s, 2) + " s", width); };
    for (const StageActivity& a : record.activity) {
      out << left_aligned(a.label, 14) << seconds(a.command_seconds, 10) << seconds(a.upload_seconds, 10)
          << right_aligned(std::to_string(a.readings), 6) << " in" << seconds(a.measure_seconds, 8)
          << seconds(a.calculation_seconds, 12) << instrument_cell(a) << "\n";
      for (const std::string& line : a.sent) out << "    sent: " << line << "\n";
    }
  } else {
    // No commands or uploads; the clock's durations are left out so that the direct road's
    // output stays the same from run to run.
    out << "Device steps: vpanel on the working folder's files (the direct road)\n"
        << "stage           measurements   instrument (model)\n";
    for (const StageActivity& a : record.activity) {
      out << left_aligned(a.label, 14) << right_aligned(std::to_string(a.readings), 14) << instrument_cell(a)
          << "\n";
    }
  }
  if (!record.instrument_account_problem.empty()) {
    out << "(no instrument time: " << record.instrument_account_problem << ")\n";
  }
  out << "\n";
}

std::string instrument_line(const RunRecord& record) {
  // The upload time does not need the instrument's account, so it is reported in both cases.
  const std::string uploads = "uploads " + minutes_seconds(record.upload_seconds());
  const std::optional<InstrumentTime> time = record.instrument_time();
  if (!time) return "instrument: no time account (" + record.instrument_account_problem + "), " + uploads;
  return "instrument: " + std::to_string(time->readings) + " readings, " + minutes_seconds(time->seconds) +
         " of instrument time (model), " + uploads;
}

double judge_disagreement(const RunRecord& record) {
  // With no evaluation there is no last one to compare, so the result is 0.
  if (record.evaluations.empty()) return 0.0;
  const EvalValues& mine = record.last().differences.ab;
  double largest = 0.0;
  for (size_t k = 0; k < mine.size(); ++k) {
    // The absolute value makes a deviation either way count, and black takes part here although
    // the spreads leave it out.
    largest = std::max(largest, std::fabs(mine[k] - record.judge_delta_e[k]));
  }
  return largest;
}

std::string summary_line(const RunRecord& record) {
  // The figures come from the same spreads as the table, so black is left out here too.
  const Spread first = spread_without_black(record.uncalibrated().differences.ab);
  const Spread last = spread_without_black(record.last().differences.ab);
  return platform::format("calibration: %s passes=%d dEab mean %.2f -> %.2f max %.2f -> %.2f verdict %s",
                          record.options.target.name.c_str(), record.passes, first.mean, last.mean,
                          first.max, last.max, record.verdict_pass ? "PASS" : "FAIL");
}

}  // namespace calibrate
