/*
 * Does the arithmetic between 12-bit drive codes and the screen: scaling a code to a channel's
 * depth, packing three channels into a pixel, and placing the patch.
 */
#include "patch_window/output_codes.h"

#include <algorithm>
#include <cmath>

namespace patch_window {

std::string drive_text(const Drive& drive) {
  return std::to_string(drive.r) + "," + std::to_string(drive.g) + "," + std::to_string(drive.b);
}

// Adding half the divisor rounds to nearest in integers: 9 on 8 bits gives (9 * 255 + 2047) / 4095
// = 1, while 8 gives 0.
uint32_t output_code(uint32_t drive, int bits) {
  const uint64_t top = (uint64_t{1} << std::clamp(bits, 1, 16)) - 1;
  const uint64_t clamped = std::min(drive, kMaxDrive);
  return static_cast<uint32_t>((clamped * top + kMaxDrive / 2) / kMaxDrive);
}

namespace {

Channel channel_of_mask(uint32_t mask) {
  // Counting trailing zeros of 0 is undefined, so an absent channel gets zero bits.
  if (mask == 0) return {};
  return {__builtin_ctz(mask), __builtin_popcount(mask)};
}

uint32_t channel_bits(const Channel& channel, uint32_t drive) {
  if (channel.bits == 0) return 0;
  return output_code(drive, channel.bits) << channel.shift;
}

}  // namespace

PixelLayout layout_of_masks(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
  return {channel_of_mask(red), channel_of_mask(green), channel_of_mask(blue), alpha};
}

uint32_t pack_pixel(const PixelLayout& layout, const Drive& drive) {
  return layout.alpha | channel_bits(layout.r, drive.r) | channel_bits(layout.g, drive.g) |
         channel_bits(layout.b, drive.b);
}

Rect patch_rect(int width, int height, double share) {
  // The negated test also sends a NaN to the full field.
  if (!(share < 1.0)) return {0, 0, width, height};
  // Scaling both sides by the root makes the area match the share.
  const double scale = std::sqrt(std::max(share, 0.0));
  const int patch_width = std::clamp(static_cast<int>(std::lround(width * scale)), 1, width);
  const int patch_height = std::clamp(static_cast<int>(std::lround(height * scale)), 1, height);
  return {(width - patch_width) / 2, (height - patch_height) / 2, patch_width, patch_height};
}

}  // namespace patch_window
