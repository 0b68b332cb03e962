/*
 * Reads the whole screen of an X display into a list of per-channel values, so that tests can
 * compare pixels without knowing the server's pixel format. The connection and the image are freed
 * on every return path.
 */
#include "screen_reader.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace patch_window_test {
namespace {

// The mask must not be 0. With 0xff00 the shift is 8, so pixel 0x123456 gives 0x34.
uint32_t channel(unsigned long pixel, unsigned long mask) {
  return static_cast<uint32_t>((pixel & mask) >> __builtin_ctzl(mask));
}

// XDestroyImage is a macro, so it needs this wrapper to serve as a deleter.
struct ImageDeleter {
  void operator()(XImage* image) const { XDestroyImage(image); }
};

}  // namespace

ScreenImage read_screen(const std::string& display_name, std::string* error) {
  ScreenImage screen;
  const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(display_name.c_str()),
                                                            XCloseDisplay);
  if (!display) {
    *error = "cannot open display " + display_name;
    return screen;
  }
  const int number = DefaultScreen(display.get());
  const int width = DisplayWidth(display.get(), number);
  const int height = DisplayHeight(display.get(), number);
  const std::unique_ptr<XImage, ImageDeleter> image(
      XGetImage(display.get(), RootWindow(display.get(), number), 0, 0, static_cast<unsigned>(width),
                static_cast<unsigned>(height), AllPlanes, ZPixmap));
  if (!image) {
    *error = "cannot read the screen of " + display_name;
    return screen;
  }
  // Filled in only after the read succeeded, so a failure returns the untouched ScreenImage.
  screen.width = width;
  screen.height = height;
  screen.bits = __builtin_popcountl(image->red_mask);
  screen.pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
  // Row by row, so pixel x,y lands at index y * width + x.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned long pixel = XGetPixel(image.get(), x, y);
      screen.pixels.push_back({channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                               channel(pixel, image->blue_mask)});
    }
  }
  return screen;
}

}  // namespace patch_window_test
