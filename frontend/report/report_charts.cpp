/*
 * Draws the report's three charts, each returned as text from its own SvgPlot. Each chart settles
 * its axis ranges first, since the plot takes them when it is built, and then draws from back to
 * front, so later marks cover earlier ones. The charts share a palette and small helpers that find
 * the primaries, convert XYZ to chromaticity and pick round axis steps. They read the record
 * without changing it.
 */
#include "report/report_charts.h"

#include <algorithm>
#include <cmath>

#include "report/colour_stats.h"
#include "lutcore/eval_grid.h"
#include "platform/format.h"
#include "report/spectral_locus.h"
#include "report/svg.h"

namespace calibrate {
namespace {

constexpr char kTargetColour[] = "#222";
constexpr char kBeforeColour[] = "#999";
constexpr char kAfterColour[] = "#1f6fd1";
constexpr char kNativeColour[] = "#e08a00";
constexpr char kBalancedColour[] = "#8e44ad";
constexpr char kOverColour[] = "#c62828";
constexpr char kWithinColour[] = "#2e7d32";

// Pixels between a point of the locus and its label, and the width of a label of the locus
// (9 px digits, at most 6 px wide each).
constexpr double kLocusLabelGap = 6.0;
double label_width(const std::string& text) { return 6.0 * static_cast<double>(text.size()); }

int eval_position_of(int r, int g, int b) { return lutcore::eval_position(lutcore::node_index(r, g, b)); }

struct Corners {
  int red, green, blue, white;  // evaluation positions (0-based) of the full-drive colours
};

// Level 16 is full drive, so these are the colours with one channel at its maximum and the others
// at 0; white has its own constant.
Corners full_drive_positions() {
  return {eval_position_of(16, 0, 0), eval_position_of(0, 16, 0), eval_position_of(0, 0, 16),
          lutcore::kEvalWhitePosition};
}

Point xy(const lutcore::Xyz& c) {
  const lutcore::Chromaticity ch = lutcore::chromaticity_of(c);
  return {ch.x, ch.y};
}

Point xy(const lutcore::Chromaticity& c) { return {c.x, c.y}; }

// The corners are the full-drive primaries, so the triangle shows the gamut that this set reaches.
std::vector<Point> triangle(const EvalSet& set) {
  const Corners c = full_drive_positions();
  return {xy(set[c.red]), xy(set[c.green]), xy(set[c.blue])};
}

// A step of 1, 2 or 5 times a power of ten that divides `span` into about `parts` intervals.
double nice_step(double span, int parts) {
  // With span 5.5 and 5 parts, raw is 1.1 and power 1, so 1 is too small and the step is 2. A span
  // of 0 or less has no usable logarithm, so callers must pass a positive one.
  const double raw = span / parts;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double m : {1.0, 2.0, 5.0}) {
    if (m * power >= raw) return m * power;
  }
  return 10.0 * power;
}

// Enough places to tell neighbouring ticks apart: a step of 0.5 or 0.2 needs 1, 0.05 needs 2, and
// 1 or more needs none.
int decimals_for(double step) { return step >= 1.0 ? 0 : static_cast<int>(std::ceil(-std::log10(step))); }

// Signal 0..1 and grey level of the grey ramp's positions.
double grey_signal(int position) {
  // Grey has equal channels, so red alone gives the level: level 8 is signal 0.5.
  return lutcore::node_levels(lutcore::kEvalGridList[position]).r / 16.0;
}

}  // namespace

std::string chromaticity_chart(const RunRecord& record) {
  SvgPlot plot(620, 640, {0.0, 0.8}, {0.0, 0.9});
  std::vector<Point> locus;
  for (const lutcore::Chromaticity& c : spectral_locus()) locus.push_back(xy(c));
  plot.polyline(locus, "fill:#f4f4f4;stroke:#777;stroke-width:1.2", true);
  plot.axes(0.1, 0.1, "x", "y");
  for (const int nm : {460, 480, 500, 520, 540, 560, 580, 600, 620}) {
    const Point p = xy(spectral_chromaticity(nm));
    const std::string text = std::to_string(nm);
    // The short wavelengths are labelled left of the locus, outside it, unless the label would
    // run past the frame beside the y axis: then it goes inside.
    const bool left = nm < 510 && plot.px(p.x) - kLocusLabelGap - label_width(text) >= plot.px(0.0);
    // The offset and the text anchor change together: a label on the left ends near its point, one
    // on the right starts there.
    plot.label(p, text, left ? -kLocusLabelGap : kLocusLabelGap, nm < 510 ? 0.0 : -2.0, left ? "end" : "start",
               "fill:#777;font-size:9px");
  }

  const TargetSpace& t = record.options.target;
  // Dashed is the gamut asked for in the options; the solid one drawn next comes from the targets
  // the run was judged against, so a gap between the two is visible.
  plot.polyline({xy(t.red), xy(t.green), xy(t.blue)},
                std::string("fill:none;stroke:") + kTargetColour + ";stroke-dasharray:5 4", true);
  plot.polyline(triangle(record.targets),
                std::string("fill:none;stroke:") + kTargetColour + ";stroke-width:1.5", true);
  const Evaluation& before = record.uncalibrated();
  const Evaluation& after = record.last();
  plot.polyline(triangle(before.measured),
                std::string("fill:none;stroke:") + kNativeColour + ";stroke-width:1.5", true);
  const Corners c = full_drive_positions();
  plot.cross(xy(before.measured[c.white]), 5.0, std::string("stroke:") + kNativeColour + ";stroke-width:2");

  for (size_t k = 0; k < record.targets.size(); ++k) {
    if (static_cast<int>(k) == lutcore::kEvalBlackPosition) continue;  // black has no chromaticity to speak of
    plot.cross(xy(before.measured[k]), 2.5, std::string("stroke:") + kBeforeColour);
    plot.circle(xy(record.targets[k]), 4.0, std::string("fill:none;stroke:") + kTargetColour);
    // The dot has half the ring's radius, so a dot centred in its ring means the colour landed on
    // its target.
    plot.circle(xy(after.measured[k]), 2.0, std::string("fill:") + kAfterColour);
  }
  plot.legend({{kTargetColour, "target gamut and colours (rings); dashed: as asked"},
               {kNativeColour, "panel's native gamut and white"},
               {kBeforeColour, "evaluation colours uncalibrated"},
               {kAfterColour, "evaluation colours after " + after.label}});
  return plot.str();
}

std::string delta_e_chart(const RunRecord& record) {
  const Evaluation& after = record.last();
  const std::vector<std::pair<std::string, std::string>> legend = {
      {kWithinColour, "within tolerance (black line)"},
      {kOverColour, "outside tolerance"},
      {kBeforeColour, "black: not counted by the verdict"}};
  constexpr int kHeight = 300;
  double top = 0.0;
  for (size_t k = 0; k < after.differences.ab.size(); ++k) {
    // Black's bar is drawn too, so it takes part in the scale although the verdict leaves it out.
    top = std::max(top, after.differences.ab[k]);
    if (record.has_tolerances) top = std::max(top, record.tolerances[k]);
  }
  // Headroom above the highest bar or tolerance, and room for the legend above that, so that
  // nothing runs through it.
  const double free_part =
      1.0 - SvgPlot::legend_height(legend.size()) / SvgPlot::plot_height(kHeight);
  // The floor of 1 keeps the span above zero when the differences are tiny. For a highest value of
  // 4 with a fifth of the height taken by the legend, 4.4 / 0.8 = 5.5, the step is 2 and the axis
  // ends at 6.
  top = std::max(1.0, top * 1.1) / free_part;
  const double step = nice_step(top, 5);
  top = std::ceil(top / step) * step;
  SvgPlot plot(900, kHeight, {0.5, 69.5}, {0.0, top});
  plot.axes(0.0, step, "evaluation colour (61 black, 61-69 grey ramp)", "dE*ab", 0, decimals_for(step));
  for (const int n : {1, 10, 20, 30, 40, 50, 61, 69}) {
    plot.label({static_cast<double>(n), 0.0}, std::to_string(n), 0.0, 16.0, "middle");
  }
  for (size_t k = 0; k < after.differences.ab.size(); ++k) {
    const double x = static_cast<double>(k + 1);
    const double de = after.differences.ab[k];
    const bool black = static_cast<int>(k) == lutcore::kEvalBlackPosition;
    const bool over = record.has_tolerances && de > record.tolerances[k];
    // Black is tested first, so it stays grey even when it is above its tolerance.
    const char* colour = black ? kBeforeColour : (over ? kOverColour : kWithinColour);
    plot.bar(x - 0.35, x + 0.35, 0.0, std::min(de, top), std::string("fill:") + colour);
    if (record.has_tolerances) {
      plot.line({x - 0.45, record.tolerances[k]}, {x + 0.45, record.tolerances[k]},
                std::string("stroke:") + kTargetColour + ";stroke-width:2");
    }
  }
  plot.legend(legend);
  return plot.str();
}

std::string grey_ramp_chart(const RunRecord& record) {
  const Evaluation& before = record.uncalibrated();
  const Evaluation& after = record.last();
  const double white = record.targets[lutcore::kEvalWhitePosition].Y;
  double top = white;
  for (int k = lutcore::kEvalBlackPosition; k <= lutcore::kEvalWhitePosition; ++k) {
    // Only the target white and the final measurement set the scale, so a far brighter
    // uncalibrated panel does not squash the ramp; its points above the top are skipped below.
    top = std::max(top, after.measured[k].Y);
  }
  top *= 1.15;
  // A white of 120 gives 138 with the headroom, a raw step of 23, a step of 50 and a top of 150.
  const double step = nice_step(top, 6);
  top = std::ceil(top / step) * step;
  SvgPlot plot(620, 400, {0.0, 1.0}, {0.0, top});
  plot.axes(0.125, step, "signal (grey level / 16)", "luminance Y, cd/m2", 3, decimals_for(step));

  const double gamma = target_gamma(record.targets);
  std::vector<Point> curve, asked;
  for (int i = 0; i <= 100; ++i) {
    const double s = i / 100.0;
    // With a white of 100 and gamma 2.2, signal 0.5 gives about 21.8; signal 1 gives the white
    // itself.
    curve.push_back({s, white * std::pow(s, gamma)});
    asked.push_back({s, white * std::pow(s, record.options.gamma)});
  }
  plot.polyline(curve, std::string("fill:none;stroke:") + kTargetColour + ";stroke-width:1.2");
  const bool gamma_differs = gamma_differs_from_targets(record.options, record.targets);
  if (gamma_differs) {
    plot.polyline(asked, std::string("fill:none;stroke:") + kTargetColour + ";stroke-dasharray:5 4");
  }
  // Null when there is no evaluation of the white balance alone; the crosses and the legend entry
  // are then left out.
  const Evaluation* balanced = record.white_balanced();
  for (int k = lutcore::kEvalBlackPosition; k <= lutcore::kEvalWhitePosition; ++k) {
    const double s = grey_signal(k);
    plot.circle({s, record.targets[k].Y}, 4.5, std::string("fill:none;stroke:") + kTargetColour);
    if (before.measured[k].Y <= top) {
      plot.cross({s, before.measured[k].Y}, 3.0, std::string("stroke:") + kBeforeColour + ";stroke-width:1.5");
    }
    plot.circle({s, after.measured[k].Y}, 2.5, std::string("fill:") + kAfterColour);
    // Drawn over the final dot and reaching past the target ring, as the white balance alone
    // lands on the same spots.
    if (balanced != nullptr && balanced->measured[k].Y <= top) {
      plot.cross({s, balanced->measured[k].Y}, 7.0, std::string("stroke:") + kBalancedColour + ";stroke-width:1.2");
    }
  }
  const std::string gamma_text =
      platform::format("target tone curve, gamma %.2f%s", gamma, gamma_differs ? " (dashed: gamma asked)" : "");
  std::vector<std::pair<std::string, std::string>> legend = {
      {kTargetColour, gamma_text}, {kBeforeColour, "uncalibrated (where within the chart)"}};
  if (balanced != nullptr) legend.push_back({kBalancedColour, "white balance only"});
  legend.push_back({kAfterColour, "after " + after.label});
  plot.legend(legend);
  return plot.str();
}

}  // namespace calibrate
