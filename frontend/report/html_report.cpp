/*
 * Builds the whole report page as one string from a finished run's record. html_report joins the
 * sections in reading order; the helpers for the notes and the white balance return an empty
 * string when they have nothing to say, so they are appended without tests. Figures come from the
 * same statistics functions as the console tables, which keeps the two in agreement. Text from the
 * record passes through escape_xml where it enters the markup, while cell and the row lambda
 * insert what they get unchanged.
 */
#include "report/html_report.h"

#include <cmath>

#include "report/console_report.h"
#include "lutcore/eval_grid.h"
#include "report/report_charts.h"
#include "formats/backlight.h"
#include "report/svg.h"
#include "report/text_format.h"

namespace calibrate {
namespace {

// The class names are shared with the markup below: l left-aligns a cell, over marks a row outside
// tolerance, note frames a remark, and pass and fail colour the verdict. Renaming one here means
// changing the helpers that write it.
constexpr char kStyle[] =
    "body{font-family:sans-serif;margin:24px;color:#222;max-width:1000px}"
    "table{border-collapse:collapse;margin:8px 0 16px}"
    "td,th{border:1px solid #ccc;padding:2px 8px;text-align:right}"
    "th{background:#f0f0f0}td.l,th.l{text-align:left}"
    ".pass{color:#2e7d32;font-weight:bold}.fail{color:#c62828;font-weight:bold}"
    ".over{background:#fde0e0}.note{background:#fff6d8;padding:6px 10px}"
    "code{background:#f4f4f4;padding:1px 4px}";

// Text goes in as markup, so that callers can pass code tags or line breaks; they must escape free
// text themselves. An empty cls writes no class attribute.
std::string cell(const std::string& text, const std::string& cls = "") {
  return (cls.empty() ? "<td>" : "<td class=\"" + cls + "\">") + text + "</td>";
}

std::string verdict_html(bool pass) {
  return pass ? "<span class=\"pass\">PASS</span>" : "<span class=\"fail\">FAIL</span>";
}

// An HDR curve takes precedence: the gamma option is then not shown, even though it still holds a
// value.
std::string tone_text(const RunOptions& o) {
  if (o.hdr == HdrCurve::kPq) return "HDR curve PQ";
  if (o.hdr == HdrCurve::kHlg) return "HDR curve HLG";
  return "gamma " + fixed(o.gamma, 2);
}

std::string reported(const std::string& text) { return text.empty() ? "not reported" : text; }

std::string run_facts(const RunRecord& r) {
  const RunOptions& o = r.options;
  const TargetSpace& t = o.target;
  std::string rows;
  // Appends to rows through the reference, so the table follows the order of the calls. Both
  // strings go in as markup.
  const auto row = [&rows](const std::string& name, const std::string& value) {
    rows += "<tr><th class=\"l\">" + name + "</th><td class=\"l\">" + value + "</td></tr>\n";
  };
  row("run started", escape_xml(r.started));
  row("calibrate", escape_xml(r.version));
  row("target", escape_xml(t.title) + " (<code>" + escape_xml(t.name) + "</code>), colour-space code " +
                    std::to_string(t.space_code));
  row("primaries asked (x, y)", "R " + fixed(t.red.x, 4) + ", " + fixed(t.red.y, 4) + "; G " +
                                    fixed(t.green.x, 4) + ", " + fixed(t.green.y, 4) + "; B " +
                                    fixed(t.blue.x, 4) + ", " + fixed(t.blue.y, 4));
  row("white asked (x, y)", fixed(t.white.x, 4) + ", " + fixed(t.white.y, 4) + " at " +
                                std::to_string(o.luminance) + " cd/m2");
  row("tone curve asked", tone_text(o));
  // On the device road the display and instrument are described as recorded; otherwise the virtual
  // panel's unit and noise setting stand for both.
  if (r.device_road()) {
    row("display", escape_xml(r.display_description));
    row("display model and serial", escape_xml(reported(r.display_identity.model)) + ", serial " +
                                        escape_xml(reported(r.display_identity.serial)) +
                                        " (as the display reports them)");
    row("instrument", escape_xml(r.instrument_description));
  } else {
    row("display", "virtual panel, unit " + std::to_string(o.unit) +
                       (o.noise ? ", with instrument noise" : ", no instrument noise"));
  }
  if (r.backlight) {
    row("white balance", "<code>" + std::string(kWhiteBalanceFile) + "</code> at backlight " +
                             formats::format_backlight_level(*r.backlight) + " (<code>" + kBacklightFile + "</code>)");
  }
  // The first pass builds the initial LUT, so it is no retry: 1 pass gives "0 retries", 2 give "1
  // retry" and 3 give "2 retries".
  const int retries = r.passes - 1;
  row("passes", std::to_string(r.passes) + " (the initial LUT and " + std::to_string(retries) + " retr" +
                    (retries == 1 ? "y" : "ies") + " of at most " + std::to_string(o.retries) + ")");
  row("verdict of the judgement", verdict_html(r.verdict_pass) + " (<code>" +
                                      escape_xml(r.judge_file) + "</code>)");
  row("working folder", "<code>" + escape_xml(r.folder) + "</code>, every command and its output in <code>" +
                            kLogFile + "</code>");
  return "<table>\n" + rows + "</table>\n";
}

// Collects the remarks that apply; the conditions are independent, so several can appear together,
// or none, which gives an empty string.
std::string notes(const RunRecord& r) {
  std::string text;
  const double gamma = target_gamma(r.targets);
  // The comparison is shared with grey_ramp_chart, so this remark and the chart's dashed curve
  // appear together.
  if (gamma_differs_from_targets(r.options, r.targets)) {
    text += "<p class=\"note\">The library's targets follow a tone curve of gamma " +
            fixed(gamma, 2) + "; the gamma asked (" + fixed(r.options.gamma, 2) +
            ") is recorded in <code>TargetInfomation.txt</code> for the display's 1D tone stage, "
            "which this run does not build. The judgement is against the library's targets.</p>\n";
  }
  // The gamma quoted is the one fitted to the targets, not the option, because it describes the
  // tone curve the judgement uses.
  if (r.options.hdr != HdrCurve::kNone) {
    text += "<p class=\"note\">The HDR curve selects the family of option LUTs written with each "
            "pass (<code>Option3DLUTnn.bin</code>); the 3D LUT itself is judged against the "
            "library's targets, whose tone curve is gamma " + fixed(gamma, 2) + ".</p>\n";
  }
  // Explains the dashes that pass_table and colour_table show in their tolerance columns.
  if (!r.has_tolerances) {
    text += "<p class=\"note\">No tolerances: " + escape_xml(r.tolerance_problem) + "</p>\n";
  }
  return text;
}

std::string white_balance_section(const RunRecord& r) {
  // Without recorded lines the heading is left out too, so the page has no empty section.
  if (r.white_balance.empty()) return {};
  std::string html = "<h2>White balance</h2>\n<p>The display's backlight and white-balance table (<code>" +
                     std::string(kWhiteBalanceFile) +
                     "</code>) were set to the target grey ramp before the 125 test colours were "
                     "measured; every later measurement is taken through the table at that "
                     "backlight.</p>\n<ul>\n";
  for (const std::string& line : r.white_balance) html += "<li>" + escape_xml(line) + "</li>\n";
  return html + "</ul>\n";
}

std::string instrument_cell(const StageActivity& a) {
  // The dash means the stage has no instrument account, which is different from an account of 0
  // readings.
  if (!a.instrument) return cell("-");
  return cell(std::to_string(a.instrument->readings) + " in " + minutes_seconds(a.instrument->seconds));
}

// In all: the instrument's readings and modelled time, and on the device road the uploads
// (measured, in seconds).
std::string device_totals(const RunRecord& r) {
  // Starts with its own comma so that it can follow either sentence below, and is empty on the
  // direct road.
  const std::string uploads = r.device_road() ? ", uploads " + fixed(r.upload_seconds(), 2) + " s" : "";
  const std::optional<InstrumentTime> time = r.instrument_time();
  if (!time) {
    return "<p class=\"note\">No instrument time: " + escape_xml(r.instrument_account_problem) + uploads +
           ".</p>\n";
  }
  return "<p>In all: " + std::to_string(time->readings) + " readings, " + minutes_seconds(time->seconds) +
         " of instrument time (model)" + uploads + ".</p>\n";
}

// The direct road's stages: no commands or uploads, and no durations of the clock, so that the
// report stays the same from run to run.
std::string direct_steps_table(const RunRecord& r) {
  std::string html =
      "<table>\n<tr><th class=\"l\">stage</th><th>patches<br>measured</th><th>instrument<br>(model)</th></tr>\n";
  for (const StageActivity& a : r.activity) {
    html += "<tr>" + cell(escape_xml(a.label), "l") + cell(std::to_string(a.readings)) + instrument_cell(a) +
            "</tr>\n";
  }
  return html + "</table>\n";
}

// The loop writes eight cells a row in the order of the headings; a column added to one must be
// added to the other.
std::string device_steps_table(const RunRecord& r) {
  const auto seconds = [](double s) { return cell(fixed(s, 2) + " s"); };
  std::string html =
      "<table>\n<tr><th class=\"l\">stage</th><th class=\"l\">sent to the display</th><th>display<br>commands</th>"
      "<th>uploads</th><th>patches<br>measured</th><th>measuring</th><th>calculation</th>"
      "<th>instrument<br>(model)</th></tr>\n";
  for (const StageActivity& a : r.activity) {
    std::string sent;
    // Each line is escaped before the break tags are put between them; escaping the joined text
    // would show the tags as text.
    for (const std::string& line : a.sent) sent += (sent.empty() ? "" : "<br>") + escape_xml(line);
    html += "<tr>" + cell(escape_xml(a.label), "l") + cell(sent.empty() ? "-" : sent, "l") +
            seconds(a.command_seconds) + seconds(a.upload_seconds) + cell(std::to_string(a.readings)) +
            seconds(a.measure_seconds) + seconds(a.calculation_seconds) + instrument_cell(a) + "</tr>\n";
  }
  return html + "</table>\n";
}

std::string device_section(const RunRecord& r) {
  // Both texts end mid-sentence, because the words about the instrument's model that follow finish
  // either one.
  const std::string about =
      r.device_road() ? "What each stage sent to the display, and how long its device steps took beside the "
                        "calculation (the driver's steps); the instrument's readings and time"
                      : "The readings of each stage, by vpanel on the working folder's files, and their time";
  return "<h2>Device steps</h2>\n<p>" + about + " as the instrument's model counts them (<code>" +
         formats::kInstrumentTimeFile + "</code>).</p>\n" +
         (r.device_road() ? device_steps_table(r) : direct_steps_table(r)) + device_totals(r);
}

// Two heading rows cover nine columns: the first and the last two headings span both rows, and the
// second row adds mean, p95 and max for each formula.
std::string pass_table(const RunRecord& r) {
  std::string html =
      "<table>\n<tr><th class=\"l\" rowspan=\"2\"></th><th colspan=\"3\">dE*ab</th>"
      "<th colspan=\"3\">CIEDE2000</th><th rowspan=\"2\">within<br>tolerance</th>"
      "<th class=\"l\" rowspan=\"2\">measurement</th></tr>\n"
      "<tr><th>mean</th><th>p95</th><th>max</th><th>mean</th><th>p95</th><th>max</th></tr>\n";
  for (const Evaluation& e : r.evaluations) {
    const Spread ab = spread_without_black(e.differences.ab);
    const Spread de = spread_without_black(e.differences.de2000);
    // Tolerances are compared with dE*ab, not with CIEDE2000; without them the dash stays.
    std::string within = "-";
    if (r.has_tolerances) {
      const WithinCount c = count_within(e.differences.ab, r.tolerances);
      within = std::to_string(c.within) + " / " + std::to_string(c.counted);
    }
    html += "<tr>" + cell(escape_xml(e.label), "l") + cell(fixed(ab.mean, 2)) + cell(fixed(ab.p95, 2)) +
            cell(fixed(ab.max, 2)) + cell(fixed(de.mean, 2)) + cell(fixed(de.p95, 2)) +
            cell(fixed(de.max, 2)) + cell(within) + cell("<code>" + escape_xml(e.file) + "</code>", "l") +
            "</tr>\n";
  }
  return html + "</table>\n";
}

// Returns three finished cells, so one call fills the x, y and Y columns of a heading.
std::string xyY(const lutcore::Xyz& c) {
  const lutcore::Chromaticity ch = lutcore::chromaticity_of(c);
  return cell(fixed(ch.x, 4)) + cell(fixed(ch.y, 4)) + cell(fixed(c.Y, 2));
}

// Writes one row per evaluation colour, setting the uncalibrated evaluation beside the last; the
// passes in between appear only in pass_table.
std::string colour_table(const RunRecord& r) {
  const Evaluation& before = r.uncalibrated();
  const Evaluation& after = r.last();
  std::string html =
      "<table>\n<tr><th rowspan=\"2\">#</th><th rowspan=\"2\">grid<br>(r, g, b)</th>"
      "<th colspan=\"3\">target</th><th>uncalibrated</th><th colspan=\"5\">after " +
      escape_xml(after.label) + "</th><th rowspan=\"2\">tolerance</th></tr>\n"
      "<tr><th>x</th><th>y</th><th>Y</th><th>dE*ab</th><th>x</th><th>y</th><th>Y</th>"
      "<th>dE*ab</th><th>dE00</th></tr>\n";
  for (size_t k = 0; k < r.targets.size(); ++k) {
    const lutcore::Levels l = lutcore::node_levels(lutcore::kEvalGridList[k]);
    const bool black = static_cast<int>(k) == lutcore::kEvalBlackPosition;
    // Strictly above is the counterpart of the at-or-below test in count_within, so a value equal
    // to its tolerance is not marked: if 65 of 68 are within, 3 rows are highlighted.
    const bool over = r.has_tolerances && !black && after.differences.ab[k] > r.tolerances[k];
    // Colours are numbered from 1 here, so position 60 prints as 61; black shows its tolerance but
    // is labelled as not counted.
    html += std::string(over ? "<tr class=\"over\">" : "<tr>") + cell(std::to_string(k + 1)) +
            cell(std::to_string(l.r) + ", " + std::to_string(l.g) + ", " + std::to_string(l.b)) +
            xyY(r.targets[k]) + cell(fixed(before.differences.ab[k], 2)) + xyY(after.measured[k]) +
            cell(fixed(after.differences.ab[k], 2)) + cell(fixed(after.differences.de2000[k], 2)) +
            cell(r.has_tolerances ? fixed(r.tolerances[k], 1) + (black ? " (not counted)" : "") : "-") +
            "</tr>\n";
  }
  return html + "</table>\n";
}

}  // namespace

std::string html_report(const RunRecord& r) {
  std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Calibration report: " +
                     escape_xml(r.options.target.name) + ", " + escape_xml(display_name(r)) +
                     "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n";
  html += "<h1>Calibration report</h1>\n<p><code>" + escape_xml(summary_line(r)) + "</code></p>\n";
  html += run_facts(r) + notes(r);
  html += white_balance_section(r);
  html += "<h2>Colour differences per pass</h2>\n<p>At the 69 evaluation colours, CIELAB relative to "
          "the target white; black (colour 61) is left out of the figures, as the verdict leaves it "
          "out.</p>\n" + pass_table(r);
  html += device_section(r);
  // The charts return inline SVG, which goes into the page as markup without escaping.
  html += "<h2>Chromaticities (CIE 1931 xy)</h2>\n" + chromaticity_chart(r);
  html += "<h2>dE*ab per evaluation colour after " + escape_xml(r.last().label) + "</h2>\n" +
          delta_e_chart(r);
  html += "<h2>Grey ramp</h2>\n" + grey_ramp_chart(r);
  html += "<h2>Every evaluation colour</h2>\n" + colour_table(r);
  return html + "</body>\n</html>\n";
}

}  // namespace calibrate
