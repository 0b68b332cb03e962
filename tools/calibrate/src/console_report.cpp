/*
 * Turns a finished RunRecord into console text: a table with a row per evaluation, the verdict,
 * and a one-line summary. The numbers come from the stored differences, with black left out of the
 * spreads. Nothing is measured or changed here.
 */
#include "console_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace calibrate {
namespace {

// The pattern must take exactly three doubles. Text beyond 63 characters is cut off; the table's
// patterns need 21 for values of normal width.
std::string format(const char* pattern, double a, double b, double c) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, a, b, c);
  return text;
}

std::string within_text(const RunRecord& record, const Evaluation& e) {
  if (!record.has_tolerances) return "-";
  const WithinCount c = count_within(e.differences.ab, record.tolerances);
  return std::to_string(c.within) + "/" + std::to_string(c.counted);
}

// Longer text is kept whole and would shift its row. At width 14, "white balance" has 13
// characters and gets one space.
std::string padded(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

}  // namespace

void print_pass_table(const RunRecord& record, std::ostream& out) {
  out << "\nColour differences at the 69 evaluation colours (black left out), unit "
      << record.options.unit << ", target " << record.options.target.name << ":\n"
      << "                         dE*ab                 CIEDE2000        within\n"
      << "                 mean    p95    max     mean    p95    max   tolerance\n";
  for (const Evaluation& e : record.evaluations) {
    const Spread ab = spread_without_black(e.differences.ab);
    const Spread de = spread_without_black(e.differences.de2000);
    out << padded(e.label, 14) << format("%7.2f%7.2f%7.2f", ab.mean, ab.p95, ab.max) << "  "
        << format("%7.2f%7.2f%7.2f", de.mean, de.p95, de.max) << "   "
        << within_text(record, e) << "\n";
  }
  if (!record.has_tolerances) out << "(no tolerances: " << record.tolerance_problem << ")\n";
  char agreement[96];
  std::snprintf(agreement, sizeof agreement, "; its dE*ab agree with the table's within %.6f",
                judge_disagreement(record));
  out << "Verdict of zentrup mode 3 (" << record.judge_file << "): "
      << (record.verdict_pass ? "PASS" : "FAIL") << agreement << "\n\n";
}

// Compares colour by colour, so both lists must be in the same order. A record without evaluations
// gives 0.
double judge_disagreement(const RunRecord& record) {
  if (record.evaluations.empty()) return 0.0;
  const EvalValues& mine = record.last().differences.ab;
  double largest = 0.0;
  for (size_t k = 0; k < mine.size(); ++k) {
    largest = std::max(largest, std::fabs(mine[k] - record.judge_delta_e[k]));
  }
  return largest;
}

// Needs a record with evaluations, as it compares the uncalibrated one with the last. The line is
// cut at 255 characters.
std::string summary_line(const RunRecord& record) {
  const Spread first = spread_without_black(record.uncalibrated().differences.ab);
  const Spread last = spread_without_black(record.last().differences.ab);
  char text[256];
  std::snprintf(text, sizeof text,
                "calibration: %s passes=%d dEab mean %.2f -> %.2f max %.2f -> %.2f verdict %s",
                record.options.target.name.c_str(), record.passes, first.mean, last.mean,
                first.max, last.max, record.verdict_pass ? "PASS" : "FAIL");
  return text;
}

}  // namespace calibrate
