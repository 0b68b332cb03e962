#pragma once
// A small SVG writer for the report's charts: a plot area that maps data coordinates to pixels,
// a few shapes, axes with ticks. The output is inline SVG for an HTML page.
#include <string>
#include <vector>

namespace calibrate {

struct Point {
  double x = 0.0, y = 0.0;
};

struct Range {
  double min = 0.0, max = 1.0;
};

// Text with &, <, >, " and ' escaped for XML.
std::string escape_xml(const std::string& text);

class SvgPlot {
 public:
  // A `width` x `height` picture whose plot area, inside the margins, shows `x` by `y`.
  SvgPlot(int width, int height, Range x, Range y);

  double px(double x) const;  // data to picture coordinates
  double py(double y) const;

  // `style` is the text of an SVG style attribute, e.g. "fill:none;stroke:#333".
  void polyline(const std::vector<Point>& points, const std::string& style, bool closed = false);
  void line(Point from, Point to, const std::string& style);
  void circle(Point at, double radius_px, const std::string& style);
  void cross(Point at, double half_px, const std::string& style);
  // A rectangle from data x `x0` to `x1`, y `y0` to `y1`.
  void bar(double x0, double x1, double y0, double y1, const std::string& style);
  // A label at data coordinates, offset in pixels; `anchor` start, middle or end.
  void label(Point at, const std::string& text, double dx_px = 0.0, double dy_px = 0.0,
             const std::string& anchor = "start", const std::string& style = "");
  // Ticks every `x_step` and `y_step` (none on x for a step of 0), grid lines, the frame and
  // the axis titles.
  void axes(double x_step, double y_step, const std::string& x_title, const std::string& y_title,
            int x_decimals = 1, int y_decimals = 1);
  // Legend rows in the top right corner of the plot area: a square of the colour, then the text.
  void legend(const std::vector<std::pair<std::string, std::string>>& colour_and_text);

  // Height in pixels of the plot area of a picture `height` pixels high, and the part of it
  // from its top that a legend of `rows` rows takes, with a gap below: a chart whose data
  // stays under that line keeps clear of the legend.
  static double plot_height(int height);
  static double legend_height(size_t rows);

  std::string str() const;

 private:
  int width_, height_;
  Range x_, y_;
  double left_, right_, top_, bottom_;  // plot area in picture coordinates
  std::string body_;
};

}  // namespace calibrate
