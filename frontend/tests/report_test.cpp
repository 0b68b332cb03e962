// The console table, the summary line and the HTML report of a made-up run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>

#include "report/console_report.h"
#include "report/html_report.h"
#include "lutcore/eval_grid.h"
#include "report/report_charts.h"
#include "summary_line.h"
#include "report/svg.h"

namespace {

using calibrate::EvalSet;
using calibrate::RunRecord;

// Targets on a gamma-2.4 grey ramp of a 100 cd/m2 white; colours elsewhere at mid grey.
EvalSet targets_with_gamma(double gamma) {
  // Every node takes its luminance from the first level alone, coloured nodes included: level 16
  // gives 100 cd/m2, level 8 at gamma 2.4 gives 100 * 0.5^2.4, about 18.95, and level 0 gives
  // zero.
  EvalSet set;
  for (int k = 0; k < lutcore::kEvalColours; ++k) {
    const lutcore::Levels l = lutcore::node_levels(lutcore::kEvalGridList[k]);
    const double y = 100.0 * std::pow(l.r / 16.0, gamma);
    // X and Z are fixed multiples of Y, so all nodes but black share the chromaticity x 0.3127, y
    // 0.3290, and only luminance tells them apart.
    set[k] = {0.9505 * y, y, 1.089 * y};
  }
  return set;
}

// Builds one stage of a run by distorting the targets, then has the real colour_differences work
// out the errors, so the measured values and the differences in the record agree. The label also
// becomes part of the file name.
calibrate::Evaluation evaluation(calibrate::Evaluation::Stage stage, const std::string& label,
                                 const EvalSet& targets, double scale) {
  calibrate::Evaluation e;
  e.stage = stage;
  e.label = label;
  e.file = "MeasureJudgeColor_" + label + ".csv";
  for (size_t k = 0; k < targets.size(); ++k) {
    // Z is left unscaled, so a scale other than 1 shifts the chromaticity as well as the
    // luminance. At 1.5 the white 95.05, 100, 108.9 becomes 142.58, 150, 108.9, while black stays
    // at zero.
    e.measured[k] = {targets[k].X * scale, targets[k].Y * scale, targets[k].Z};
  }
  e.differences = calibrate::colour_differences(e.measured, targets);
  return e;
}

// The record most tests here start from and then alter. The passes, the verdict and the judge's
// figures are set by hand, so changing a difference or a tolerance afterwards does not change the
// verdict.
RunRecord made_up_run() {
  RunRecord r;
  // The angle brackets here and in the second white balance line give the HTML test something that
  // must be escaped.
  r.folder = "/tmp/run <1>";
  r.targets = targets_with_gamma(2.4);
  r.has_tolerances = true;
  r.tolerances.fill(4.0);
  using Stage = calibrate::Evaluation::Stage;
  // The scales fall towards 1 so that each stage comes closer to the targets. The order matters:
  // the last entry is the final result, which the judge's figures below are copied from.
  r.evaluations = {evaluation(Stage::kUncalibrated, "uncalibrated", r.targets, 1.5),
                   evaluation(Stage::kWhiteBalanced, "white balance", r.targets, 1.1),
                   evaluation(Stage::kPass, "pass 1", r.targets, 1.02),
                   evaluation(Stage::kPass, "pass 2", r.targets, 1.01)};
  r.white_balance = {"white 100.00 cd/m2 at x 0.3127, y 0.3290", "a <tagged> line"};
  r.backlight = 0.1765;
  r.passes = 2;
  r.verdict_pass = true;
  r.judge_file = "JudgeResult_count2.csv";
  // The judge's figures start as a copy of the last evaluation, so this has to follow the filling
  // of evaluations. One colour is then moved by 0.25, which makes the largest disagreement exactly
  // that: the summary test expects 0.25 and the console test "within 0.250000".
  r.judge_delta_e = r.last().differences.ab;
  r.judge_delta_e[5] += 0.25;
  return r;
}

// Parses the line with the test parser and also looks for the literal text of the first mean,
// which must be the uncalibrated spread with black left out, printed with two decimals before the
// arrow.
TEST(Report, SummaryLineHasItsFixedForm) {
  const RunRecord r = made_up_run();
  const std::string line = calibrate::summary_line(r);
  calibrate_test::Summary sum;
  ASSERT_TRUE(calibrate_test::parse_summary(line, &sum)) << line;
  EXPECT_EQ(sum.target, "srgb");
  EXPECT_EQ(sum.passes, 2);
  EXPECT_EQ(sum.verdict, "PASS");
  const calibrate::Spread first = calibrate::spread_without_black(r.uncalibrated().differences.ab);
  char mean[32];
  std::snprintf(mean, sizeof mean, "mean %.2f ->", first.mean);
  EXPECT_NE(line.find(mean), std::string::npos) << line;
  EXPECT_NEAR(calibrate::judge_disagreement(r), 0.25, 1e-12);
}

// The leading newline in each searched label ties it to the start of a line, so a label mentioned
// in the middle of some other text does not count as a row.
TEST(Report, ConsoleTableHasARowPerEvaluationAndTheVerdict) {
  std::ostringstream out;
  calibrate::print_pass_table(made_up_run(), out);
  const std::string text = out.str();
  for (const char* row : {"\nuncalibrated ", "\nwhite balance ", "\npass 1 ", "\npass 2 "}) {
    EXPECT_NE(text.find(row), std::string::npos) << row;
  }
  EXPECT_NE(text.find("(JudgeResult_count2.csv): PASS"), std::string::npos) << text;
  EXPECT_NE(text.find("within 0.250000"), std::string::npos) << text;
  EXPECT_NE(text.find("White balance: PanelWB.csv at backlight 0.1765"), std::string::npos) << text;
}

// The made-up greys follow an exact power law, so the fit has to give the exponent back to within
// rounding. Two gammas are tried so that a constant answer cannot pass.
TEST(Report, TargetGammaIsFittedFromTheTargetGreys) {
  EXPECT_NEAR(calibrate::target_gamma(targets_with_gamma(2.4)), 2.4, 1e-12);
  EXPECT_NEAR(calibrate::target_gamma(targets_with_gamma(2.2)), 2.2, 1e-12);
}

// The number in attribute `name` of every element of `svg` that opens with `opening` and for
// which `wanted(element text)` holds.
std::vector<double> attribute_values(const std::string& svg, const std::string& opening,
                                     const std::function<bool(const std::string&)>& wanted,
                                     const std::string& name) {
  std::vector<double> values;
  // The search resumes one character after the last hit, and values come back in document order.
  // The legend check relies on that order when it takes the last square as the lowest.
  for (size_t at = svg.find(opening); at != std::string::npos; at = svg.find(opening, at + 1)) {
    const std::string element = svg.substr(at, svg.find('>', at) - at);
    // The leading space keeps a short name such as y from matching the tail of a longer attribute
    // name, and the equals sign keeps it from matching y1. Elements without the attribute are
    // skipped, so the result can be shorter than the number of elements.
    const size_t value = element.find(" " + name + "=\"");
    if (wanted(element) && value != std::string::npos) {
      // The 3 covers the space, the equals sign and the opening quote. std::stod then reads up to
      // the closing quote: from y="24.5" it returns 24.5.
      values.push_back(std::stod(element.substr(value + name.size() + 3)));
    }
  }
  return values;
}

// Reads positions back out of the SVG text, telling legend squares, tolerance lines and bars apart
// by their width and style. A change to those attributes in the chart must be matched here.
TEST(Report, DeltaEChartKeepsBarsAndToleranceLinesClearOfTheLegend) {
  RunRecord r = made_up_run();
  r.evaluations.back().differences.ab[50] = 4.2;  // above its tolerance of 4, near the legend
  const std::string svg = calibrate::delta_e_chart(r);
  const auto has = [](const char* text) {
    return [text](const std::string& element) { return element.find(text) != std::string::npos; };
  };
  const std::vector<double> squares = attribute_values(svg, "<rect", has("width=\"10\""), "y");
  ASSERT_EQ(squares.size(), 3u);
  // SVG's y grows downward, so the legend's bottom is its largest y. A last square at y 30 gives
  // 30 + 10 + 4 = 44, and whatever is drawn below the legend must have a y above that.
  const double legend_bottom = squares.back() + 10.0 + 4.0;  // the last row and its descent
  const std::vector<double> tolerances = attribute_values(svg, "<line", has("stroke-width:2"), "y1");
  const std::vector<double> bars = attribute_values(
      svg, "<rect",
      [](const std::string& e) {
        // A rectangle counts as a bar if it has an inline hex fill and is not 10 wide, since that
        // width marks the legend squares. A bar drawn exactly 10 wide would be counted as a legend
        // square instead.
        return e.find("fill:#") != std::string::npos && e.find("width=\"10\"") == std::string::npos;
      },
      "y");
  // The exact counts come first because the loops below would pass without checking anything if a
  // changed style left either list empty.
  ASSERT_EQ(tolerances.size(), 69u);
  ASSERT_EQ(bars.size(), 69u);
  for (const double y : tolerances) EXPECT_GT(y, legend_bottom);
  for (const double y : bars) EXPECT_GT(y, legend_bottom);
}

TEST(Report, HtmlIsSelfContainedWithItsThreeCharts) {
  RunRecord r = made_up_run();
  const std::string html = calibrate::html_report(r);
  // Any of these texts would make the page load something or point elsewhere. The ban on "http:"
  // covers the whole page, so an SVG namespace address is not allowed either.
  for (const char* outside : {"http:", "https:", "src=", "<link", "<script", "@import", "url("}) {
    EXPECT_EQ(html.find(outside), std::string::npos) << outside;
  }
  size_t charts = 0;
  for (size_t at = html.find("<svg"); at != std::string::npos; at = html.find("<svg", at + 1)) ++charts;
  EXPECT_EQ(charts, 3u);
  EXPECT_NE(html.find("<polygon"), std::string::npos);      // the spectral locus
  EXPECT_NE(html.find("/tmp/run &lt;1&gt;"), std::string::npos);  // text is escaped
  EXPECT_EQ(html.find("/tmp/run <1>"), std::string::npos);
  EXPECT_NE(html.find("<li>a &lt;tagged&gt; line</li>"), std::string::npos);
  EXPECT_NE(html.find("<code>PanelWB.csv</code> at backlight 0.1765"), std::string::npos);
  // The summary line contains an arrow, "->", whose angle bracket is escaped in the page, so the
  // expected text has to go through escape_xml too.
  EXPECT_NE(html.find(calibrate::escape_xml(calibrate::summary_line(r))), std::string::npos);
  // The targets follow gamma 2.4 while the run asked 2.2: the report says so.
  EXPECT_NE(html.find("tone curve of gamma 2.40"), std::string::npos);
  // Once the gamma asked for equals the fitted one, the remark about the tone curve has to
  // disappear.
  r.options.gamma = 2.4;
  EXPECT_EQ(calibrate::html_report(r).find("tone curve of gamma"), std::string::npos);
}

TEST(Report, DeviceStepsAreShownOnBothRoadsWithTheInstrumentTime) {
  RunRecord r = made_up_run();
  // The figures are chosen to be traceable in the output: 12.5 is the upload time, 194 the
  // measurements, 0.25 and 0.75 the two durations printed after them, and 189.4 s of instrument
  // time shows as 3:09.
  calibrate::StageActivity pass{"pass 1", {"3DLUT01.bin <type 83>", "read back"}, 0, 12.5, 194, 0.25, 0.75,
                                calibrate::InstrumentTime{194, 189.4}};
  // The start stage adds 5 s of instrument time without a reading, so the total is 5 + 189.4 =
  // 194.4 s, shown as 3:14. Its 0.3 s is not an upload: the upload total stays at 12.50 s.
  r.activity = {calibrate::StageActivity{"start", {"power on"}, 0.3, 0, 0, 0, 0, calibrate::InstrumentTime{0, 5}},
                pass};
  // The record has no display description yet, so the table is printed in the form of the direct
  // road.
  std::ostringstream direct;
  calibrate::print_pass_table(r, direct);
  // The direct road shows no durations of the clock: its output is the same from run to run.
  EXPECT_NE(direct.str().find("Device steps: vpanel on the working folder's files (the direct road)\n"
                              "stage           measurements   instrument (model)\n"
                              "start                      0         0 in   0:05\n"
                              "pass 1                   194       194 in   3:09\n\n"),
            std::string::npos)
      << direct.str();
  const std::string direct_html = calibrate::html_report(r);
  EXPECT_NE(direct_html.find("<tr><td class=\"l\">pass 1</td><td>194</td><td>194 in 3:09</td></tr>"),
            std::string::npos);
  EXPECT_NE(direct_html.find("<p>In all: 194 readings, 3:14 of instrument time (model).</p>"), std::string::npos);
  // This line rounds the 12.5 s of uploads to 0:13, while the HTML of the device road further down
  // keeps 12.50 s.
  EXPECT_EQ(calibrate::instrument_line(r), "instrument: 194 readings, 3:14 of instrument time (model), uploads 0:13");

  // With the descriptions filled in, the same activity is printed in the device form, with
  // durations and the steps sent. The console shows step texts as they are; the HTML escapes them
  // and joins them with line breaks.
  r.display_description = "simulated display on COM1";
  r.instrument_description = "i1Pro3 (simulated), serial 1000001";
  std::ostringstream device;
  calibrate::print_pass_table(r, device);
  const std::string text = device.str();
  EXPECT_NE(text.find("Device steps: display simulated display on COM1; instrument i1Pro3 (simulated), serial 1000001\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\npass 1            0.00 s   12.50 s   194 in  0.25 s      0.75 s       194 in   3:09\n"
                      "    sent: 3DLUT01.bin <type 83>\n    sent: read back\n"),
            std::string::npos)
      << text;
  const std::string html = calibrate::html_report(r);
  EXPECT_NE(html.find("<td class=\"l\">3DLUT01.bin &lt;type 83&gt;<br>read back</td><td>0.00 s</td>"
                      "<td>12.50 s</td><td>194</td><td>0.25 s</td><td>0.75 s</td><td>194 in 3:09</td>"),
            std::string::npos);
  EXPECT_NE(html.find("<p>In all: 194 readings, 3:14 of instrument time (model), uploads 12.50 s.</p>"),
            std::string::npos);
  EXPECT_NE(html.find("<th class=\"l\">instrument</th><td class=\"l\">i1Pro3 (simulated)"), std::string::npos);
}

// An account the run could not use shows as such everywhere: no stage figure, no total.
TEST(Report, AnAccountWithAProblemShowsNoInstrumentFigure) {
  RunRecord r = made_up_run();
  r.display_description = "simulated display on COM1";
  // The stage has 194 measurements but no instrument time, so a dash has to stand in its column
  // while the other durations remain. The upload total is still given: 2.5 s rounds up to 0:03 in
  // the short line and shows as 2.50 s in the HTML.
  r.activity = {calibrate::StageActivity{"pass 1", {}, 0, 2.5, 194, 0.25, 0.75, std::nullopt}};
  r.instrument_account_problem = "/w/InstrumentTime.txt went back";
  EXPECT_EQ(calibrate::instrument_line(r), "instrument: no time account (/w/InstrumentTime.txt went back), uploads 0:03");
  std::ostringstream out;
  calibrate::print_pass_table(r, out);
  EXPECT_NE(out.str().find("      0.75 s         -\n"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("(no instrument time: /w/InstrumentTime.txt went back)\n"), std::string::npos);
  const std::string html = calibrate::html_report(r);
  EXPECT_NE(html.find("<td>0.75 s</td><td>-</td>"), std::string::npos);
  EXPECT_NE(html.find("No instrument time: /w/InstrumentTime.txt went back, uploads 2.50 s."), std::string::npos);
  EXPECT_EQ(html.find("In all:"), std::string::npos);
}

TEST(Report, MinutesAndSecondsRoundToTheSecond) {
  // Rounding has to come before the split into minutes, or 59.5 would read 0:60. 965.74 becomes
  // 966 = 16 * 60 + 6, and 3725 stays in minutes as 62:05, with no hours.
  const struct {
    double seconds;
    const char* text;
  } cases[] = {{0, "0:00"}, {59.49, "0:59"}, {59.5, "1:00"}, {965.74, "16:06"}, {3725, "62:05"}};
  for (const auto& c : cases) EXPECT_EQ(calibrate::minutes_seconds(c.seconds), c.text) << c.seconds;
}

// What was calibrated, when and with what; a display on a port is named by what it reported,
// never by a simulated unit number.
TEST(Report, SaysWhenWithWhatAndNamesADisplayOnAPortByItsModelAndSerial) {
  RunRecord r = made_up_run();
  r.started = "2026-12-18 07:01:02";
  r.version = "1.0.0 (commit 565df5e0c78d)";
  r.display_description = "the display on COM3, patches on the screen of /tmp/state";
  r.instrument_description = "i1Pro3 (simulated), serial 1000001 through the sensor adapter";
  r.options.display = calibrate::DisplayKind::kComPort;
  r.options.port = "COM3";
  EXPECT_EQ(calibrate::display_name(r), "the display on COM3");  // before it has reported
  r.display_identity = {"PV-5501", "550100007"};
  EXPECT_EQ(calibrate::display_name(r), "PV-5501 serial 550100007");

  const std::string html = calibrate::html_report(r);
  std::ostringstream console;
  calibrate::print_pass_table(r, console);
  // The word is searched for in the whole of both texts, so new wording that contains "unit"
  // anywhere in the report of a display on a port fails here.
  for (const std::string& text : {html, console.str()}) EXPECT_EQ(text.find("unit"), std::string::npos) << text;
  EXPECT_NE(html.find("<title>Calibration report: srgb, PV-5501 serial 550100007</title>"), std::string::npos);
  EXPECT_NE(console.str().find("(black left out), PV-5501 serial 550100007, target srgb:"), std::string::npos);
  for (const char* row : {"<th class=\"l\">run started</th><td class=\"l\">2026-12-18 07:01:02</td>",
                          "<th class=\"l\">calibrate</th><td class=\"l\">1.0.0 (commit 565df5e0c78d)</td>",
                          "<td class=\"l\">PV-5501, serial 550100007 (as the display reports them)</td>",
                          "<td class=\"l\">i1Pro3 (simulated), serial 1000001 through the sensor adapter</td>"}) {
    EXPECT_NE(html.find(row), std::string::npos) << row;
  }

  // The reported model and serial are still set at this point, so the check shows that the kind of
  // display decides the name before any identity does.
  r.options.display = calibrate::DisplayKind::kSimulator;  // a simulated display is its unit
  EXPECT_EQ(calibrate::display_name(r), "unit 1");
}

// Every wavelength label of the locus lies inside the plot frame, extent included (at most 6 px
// a digit); the white balance's grey markers are drawn over the final ones, not under them.
TEST(Report, LocusLabelsStayInTheFrameAndWhiteBalanceMarkersOnTop) {
  const RunRecord r = made_up_run();
  const std::string chart = calibrate::chromaticity_chart(r);
  double frame_left = 0.0;
  // The first rectangle in the chart is taken as the plot frame, so a rectangle drawn before it
  // would change what the labels are compared with.
  ASSERT_EQ(std::sscanf(chart.c_str() + chart.find("<rect x=\""), "<rect x=\"%lf\"", &frame_left), 1);
  int labels = 0;
  for (size_t at = chart.find("font-size:9px\">"); at != std::string::npos; at = chart.find("font-size:9px\">", at + 1)) {
    // The style text sits at the end of the opening tag, so the search goes back from it to the
    // start of the same element to read its x.
    const size_t tag = chart.rfind("<text x=\"", at);
    double x = 0.0;
    ASSERT_EQ(std::sscanf(chart.c_str() + tag, "<text x=\"%lf\"", &x), 1);
    const bool ends_there = chart.compare(chart.find("text-anchor=\"", tag) + 13, 3, "end") == 0;
    // A label anchored at its end extends to the left of x: three digits at 6 px make 18, so x 60
    // means the text begins at 42. Other labels are compared by x itself. The limit checked is the
    // frame's left edge.
    EXPECT_GE(ends_there ? x - 18.0 : x, frame_left) << chart.substr(tag, at - tag + 20);
    ++labels;
  }
  EXPECT_EQ(labels, 9);

  const std::string ramp = calibrate::grey_ramp_chart(r);
  // SVG paints in document order, so what comes later lies on top. The last cross must therefore
  // come after the last final dot in the text.
  const size_t last_final = ramp.rfind("r=\"2.50\" style=\"fill:#1f6fd1\"/>");  // the final dots
  const size_t last_balanced = ramp.rfind("stroke:#8e44ad;");  // the white balance's crosses
  ASSERT_NE(last_final, std::string::npos);
  ASSERT_NE(last_balanced, std::string::npos);
  EXPECT_GT(last_balanced, last_final);
}

}  // namespace
