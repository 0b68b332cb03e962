/*
 * Collects a chart as SVG text: the drawing methods map data coordinates to pixels through px and
 * py and append elements to body_, and str wraps what has been collected in the svg root. The plot
 * area is set once in the constructor from the picture size and the margins, so the mapping stays
 * the same for all elements. SVG paints in document order, so curves that should lie over the grid
 * must be drawn after axes.
 */
#include "report/svg.h"

#include <algorithm>
#include <cmath>

#include "report/text_format.h"

namespace calibrate {
namespace {

constexpr double kCharWidth = 6.2;  // mean width of a character at the 11 px font, for layout
// The bottom margin holds the tick labels, 16 px below the frame, and the x title, 36 px below it
// (44 - 8).
constexpr double kMarginLeft = 60.0, kMarginRight = 16.0, kMarginTop = 12.0, kMarginBottom = 44.0;
// Legend rows: the first text baseline below the top of the plot area, the step between rows,
// and how far the 11 px text reaches below its baseline.
constexpr double kLegendFirstBaseline = 14.0, kLegendRowStep = 16.0, kTextDescent = 4.0;
constexpr double kLegendGap = 6.0;  // free space kept below the legend

std::string num(double v) { return fixed(v, 2); }

// The leading blank lets callers append the result straight after a closing quote.
std::string style_attribute(const std::string& style) {
  return style.empty() ? "" : " style=\"" + escape_xml(style) + "\"";
}

}  // namespace

// One pass over the input, so the & of an inserted entity is not escaped again. Bytes of UTF-8
// sequences pass unchanged.
std::string escape_xml(const std::string& text) {
  std::string out;
  for (const char ch : text) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += ch;
    }
  }
  return out;
}

SvgPlot::SvgPlot(int width, int height, Range x, Range y)
    : width_(width),
      height_(height),
      x_(x),
      y_(y),
      left_(kMarginLeft),
      right_(width - kMarginRight),
      top_(kMarginTop),
      bottom_(height - kMarginBottom) {}

// Linear and not clamped: a value outside the range lands outside the plot area. The range needs a
// width other than 0, as it is the divisor.
double SvgPlot::px(double x) const { return left_ + (x - x_.min) / (x_.max - x_.min) * (right_ - left_); }

// Pixel y grows downwards, hence the subtraction: y_.min lies on bottom_, y_.max on top_.
double SvgPlot::py(double y) const { return bottom_ - (y - y_.min) / (y_.max - y_.min) * (bottom_ - top_); }

// A polygon joins its last point to the first by itself. SVG fills both shapes black unless the
// style says fill:none.
void SvgPlot::polyline(const std::vector<Point>& points, const std::string& style, bool closed) {
  body_ += closed ? "<polygon points=\"" : "<polyline points=\"";
  for (const Point& p : points) body_ += num(px(p.x)) + "," + num(py(p.y)) + " ";
  body_ += "\"" + style_attribute(style) + "/>\n";
}

void SvgPlot::line(Point from, Point to, const std::string& style) {
  body_ += "<line x1=\"" + num(px(from.x)) + "\" y1=\"" + num(py(from.y)) + "\" x2=\"" +
           num(px(to.x)) + "\" y2=\"" + num(py(to.y)) + "\"" + style_attribute(style) + "/>\n";
}

void SvgPlot::circle(Point at, double radius_px, const std::string& style) {
  body_ += "<circle cx=\"" + num(px(at.x)) + "\" cy=\"" + num(py(at.y)) + "\" r=\"" +
           num(radius_px) + "\"" + style_attribute(style) + "/>\n";
}

void SvgPlot::cross(Point at, double half_px, const std::string& style) {
  const double x = px(at.x), y = py(at.y);
  body_ += "<path d=\"M" + num(x - half_px) + " " + num(y - half_px) + "L" + num(x + half_px) +
           " " + num(y + half_px) + "M" + num(x - half_px) + " " + num(y + half_px) + "L" +
           num(x + half_px) + " " + num(y - half_px) + "\"" + style_attribute(style) + "/>\n";
}

// A rect needs its top left corner and sizes that are not negative, so the corners are sorted in
// pixels and may come in either order.
void SvgPlot::bar(double x0, double x1, double y0, double y1, const std::string& style) {
  const double left = std::fmin(px(x0), px(x1)), top = std::fmin(py(y0), py(y1));
  body_ += "<rect x=\"" + num(left) + "\" y=\"" + num(top) + "\" width=\"" +
           num(std::fabs(px(x1) - px(x0))) + "\" height=\"" + num(std::fabs(py(y1) - py(y0))) +
           "\"" + style_attribute(style) + "/>\n";
}

void SvgPlot::label(Point at, const std::string& text, double dx_px, double dy_px,
                    const std::string& anchor, const std::string& style) {
  body_ += "<text x=\"" + num(px(at.x) + dx_px) + "\" y=\"" + num(py(at.y) + dy_px) +
           "\" text-anchor=\"" + anchor + "\"" + style_attribute(style) + ">" + escape_xml(text) +
           "</text>\n";
}

void SvgPlot::axes(double x_step, double y_step, const std::string& x_title,
                   const std::string& y_title, int x_decimals, int y_decimals) {
  const std::string grid = "stroke:#ddd;stroke-width:1";
  // The 1e-9 saves the last tick when the division falls just short: 0.3 / 0.1 gives
  // 2.9999999999999996, which floor alone would turn into 2. With -1 the loop does not run.
  const int x_ticks = x_step > 0.0 ? static_cast<int>(std::floor((x_.max - x_.min) / x_step + 1e-9)) : -1;
  for (int i = 0; i <= x_ticks; ++i) {
    const double x = x_.min + i * x_step;
    line({x, y_.min}, {x, y_.max}, grid);
    label({x, y_.min}, fixed(x, x_decimals), 0.0, 16.0, "middle");
  }
  const int y_ticks = static_cast<int>(std::floor((y_.max - y_.min) / y_step + 1e-9));
  for (int i = 0; i <= y_ticks; ++i) {
    const double y = y_.min + i * y_step;
    line({x_.min, y}, {x_.max, y}, grid);
    label({x_.min, y}, fixed(y, y_decimals), -6.0, 4.0, "end");
  }
  // Drawn after the grid so that the frame covers the outermost grid lines.
  body_ += "<rect x=\"" + num(left_) + "\" y=\"" + num(top_) + "\" width=\"" + num(right_ - left_) +
           "\" height=\"" + num(bottom_ - top_) + "\" style=\"fill:none;stroke:#555\"/>\n";
  body_ += "<text x=\"" + num((left_ + right_) / 2) + "\" y=\"" + num(height_ - 8.0) +
           "\" text-anchor=\"middle\">" + escape_xml(x_title) + "</text>\n";
  // Turned about its own anchor point, so it stays centred at x 14.
  body_ += "<text x=\"14\" y=\"" + num((top_ + bottom_) / 2) +
           "\" text-anchor=\"middle\" transform=\"rotate(-90 14 " + num((top_ + bottom_) / 2) +
           ")\">" + escape_xml(y_title) + "</text>\n";
}

void SvgPlot::legend(const std::vector<std::pair<std::string, std::string>>& colour_and_text) {
  size_t longest = 0;
  for (const auto& row : colour_and_text) longest = std::max(longest, row.second.size());
  // The 24 px are 16 for the square and its gap plus 8 free at the right; 10 characters put the
  // left edge 86 px from the frame.
  const double left = right_ - 24.0 - kCharWidth * static_cast<double>(longest);
  double y = top_ + kLegendFirstBaseline;
  for (const auto& [colour, text] : colour_and_text) {
    body_ += "<rect x=\"" + num(left) + "\" y=\"" + num(y - 9.0) +
             "\" width=\"10\" height=\"10\" style=\"fill:" + escape_xml(colour) + "\"/>\n";
    body_ += "<text x=\"" + num(left + 16.0) + "\" y=\"" + num(y) + "\">" + escape_xml(text) +
             "</text>\n";
    y += kLegendRowStep;
  }
}

double SvgPlot::plot_height(int height) { return height - kMarginTop - kMarginBottom; }

double SvgPlot::legend_height(size_t rows) {
  // Without this, rows - 1 would wrap round, being unsigned. Three rows take 14 + 32 + 4 + 6 = 56
  // px.
  if (rows == 0) return 0.0;
  return kLegendFirstBaseline + kLegendRowStep * static_cast<double>(rows - 1) + kTextDescent +
         kLegendGap;
}

std::string SvgPlot::str() const {
  return "<svg width=\"" + std::to_string(width_) + "\" height=\"" + std::to_string(height_) +
         "\" viewBox=\"0 0 " + std::to_string(width_) + " " + std::to_string(height_) +
         "\" font-family=\"sans-serif\" font-size=\"11\" role=\"img\">\n" + body_ + "</svg>\n";
}

}  // namespace calibrate
