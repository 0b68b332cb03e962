// The video input's view of an X screen: XGetImage of an area of the root window, which holds
// what every window shows there.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cmath>

#include "sim/serial/video_input.h"

namespace sim::serial {
namespace {

// Closes the connection on each early return of open_x_screen as well as at the sampler's end.
struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
struct ImageDeleter {
  void operator()(XImage* image) const { XDestroyImage(image); }
};

// A channel of the screen's pixels: where its code lies and how wide it is.
struct ChannelMask {
  unsigned long mask = 0;
  int shift = 0;
  int bits = 0;
  // __builtin_ctzl is undefined for 0, hence the test. A mask of 0xFF00 gives shift 8 and 8 bits.
  explicit ChannelMask(unsigned long m)
      : mask(m), shift(m == 0 ? 0 : __builtin_ctzl(m)), bits(__builtin_popcountl(m)) {}
  uint32_t drive(unsigned long pixel) const {
    // With mask 0xFF00, pixel 0x123456 gives code 0x34, which is then widened from 8 to 12 bits so
    // that screens of different depths share one scale.
    return expand_to_12_bits(static_cast<uint32_t>((pixel & mask) >> shift), bits);
  }
};

class XScreenSampler : public ScreenSampler {
 public:
  XScreenSampler(std::unique_ptr<Display, DisplayCloser> display, ScreenArea area)
      : display_(std::move(display)), area_(area) {}

  // Averages each channel over the area and rounds to whole 12-bit codes. No value comes back when
  // the server delivers no image.
  std::optional<CodeTriple> sample() override {
    Display* display = display_.get();
    const std::unique_ptr<XImage, ImageDeleter> image(
        XGetImage(display, DefaultRootWindow(display), area_.x, area_.y, static_cast<unsigned>(area_.width),
                  static_cast<unsigned>(area_.height), AllPlanes, ZPixmap));
    if (!image) return std::nullopt;
    const ChannelMask red(image->red_mask), green(image->green_mask), blue(image->blue_mask);
    double sum[3] = {0, 0, 0};
    for (int y = 0; y < area_.height; ++y) {
      for (int x = 0; x < area_.width; ++x) {
        const unsigned long pixel = XGetPixel(image.get(), x, y);
        sum[0] += red.drive(pixel);
        sum[1] += green.drive(pixel);
        sum[2] += blue.drive(pixel);
      }
    }
    // The cast comes before the product, so it is computed in double. It is not zero, because
    // open_x_screen refuses an area without width or height.
    const double count = static_cast<double>(area_.width) * area_.height;
    return CodeTriple{std::round(sum[0] / count), std::round(sum[1] / count), std::round(sum[2] / count)};
  }

 private:
  std::unique_ptr<Display, DisplayCloser> display_;
  ScreenArea area_;
};

}  // namespace

// On failure returns null and writes the reason through error, which must therefore point to a
// string.
std::unique_ptr<ScreenSampler> open_x_screen(const std::string& name, const std::optional<ScreenArea>& area,
                                             std::string* error) {
  std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(name.c_str()));
  if (!display) {
    *error = "cannot open the X display '" + name + "'";
    return nullptr;
  }
  const int screen = DefaultScreen(display.get());
  const int width = DisplayWidth(display.get(), screen);
  const int height = DisplayHeight(display.get(), screen);
  const ScreenArea sampled = area ? *area : centre_area(width, height);
  // On a screen 1920 wide, x 1900 with width 20 passes and width 21 does not. XGetImage outside
  // the root window raises a BadMatch error, whose default handler ends the process, so the area
  // is checked here, once.
  if (sampled.width <= 0 || sampled.height <= 0 || sampled.x < 0 || sampled.y < 0 ||
      sampled.x + sampled.width > width || sampled.y + sampled.height > height) {
    *error = "the area " + std::to_string(sampled.x) + "," + std::to_string(sampled.y) + "," +
             std::to_string(sampled.width) + "," + std::to_string(sampled.height) +
             " does not lie on the screen of '" + name + "' (" + std::to_string(width) + "x" +
             std::to_string(height) + ")";
    return nullptr;
  }
  const int visual_class = DefaultVisual(display.get(), screen)->c_class;
  // In these two classes masks split a pixel into red, green and blue fields, as ChannelMask
  // needs; in the others a pixel is one colormap index.
  if (visual_class != TrueColor && visual_class != DirectColor) {
    *error = "the screen of '" + name + "' has no true-colour visual";
    return nullptr;
  }
  return std::make_unique<XScreenSampler>(std::move(display), sampled);
}

}  // namespace sim::serial
