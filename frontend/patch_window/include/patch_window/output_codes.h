#pragma once
// How the run's 12-bit drive codes become the codes a video output carries, and where the patch
// lies on the screen. Pure functions: the window (patch_window.h) and its tests use them alike.
#include <cstdint>
#include <string>

namespace patch_window {

inline constexpr int kDriveBits = 12;
inline constexpr uint32_t kMaxDrive = 4095;

// A patch as the run drives it: 12-bit codes per channel, 0..4095.
struct Drive {
  uint32_t r = 0, g = 0, b = 0;
};

// "R,G,B" in decimal, as the window reads and answers a patch and takes its background.
std::string drive_text(const Drive& drive);

// The output code of a drive code on an output of `bits` bits per channel (1..16): the nearest
// code of the output's scale, drive / 4095 * (2^bits - 1) rounded half up,
//   (drive * (2^bits - 1) + 2047) / 4095   in integers.
// 8 bits: 0 -> 0, 8 -> 0, 9 -> 1, 2047 -> 127, 2048 -> 128, 4095 -> 255; 12 bits: the drive
// itself. A drive above 4095 counts as 4095.
uint32_t output_code(uint32_t drive, int bits);

// One channel of a packed pixel: its lowest bit and its width.
struct Channel {
  int shift = 0;
  int bits = 0;
};

// A packed pixel of up to 32 bits; `alpha` is the mask of bits set to full (none: 0).
struct PixelLayout {
  Channel r, g, b;
  uint32_t alpha = 0;
};

// The layout of channel masks (each a contiguous run of bits, e.g. 0x00ff0000).
PixelLayout layout_of_masks(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha);

// The pixel an output of this layout carries for the drive.
uint32_t pack_pixel(const PixelLayout& layout, const Drive& drive);

// A rectangle of pixels.
struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

// The patch on a screen of width x height: centred, with the screen's shape, covering `share`
// of its area (0 < share <= 1), each side scaled by sqrt(share) and rounded to whole pixels
// (at least one). A share of 1 is the full field.
Rect patch_rect(int width, int height, double share);

}  // namespace patch_window
