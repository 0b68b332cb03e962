#pragma once
// Reads an X screen back as the server holds it (XGetImage of the root window).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace patch_window_test {

struct ScreenImage {
  int width = 0, height = 0;
  int bits = 0;                                  // per channel
  std::vector<std::array<uint32_t, 3>> pixels;   // R, G, B codes, row by row
  const std::array<uint32_t, 3>& at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

// The whole of screen 0 of `display`; empty (width 0) with `*error` when it cannot be read.
ScreenImage read_screen(const std::string& display, std::string* error);

}  // namespace patch_window_test
