/*
 * Checks the drive arithmetic without a screen. Fixed cases sit on the rounding edges, and a sweep
 * over the whole drive scale guards against gaps. Pixel packing is tried on an 8-bit and a 10-bit
 * layout, and the patch rectangle on even, odd and extreme sizes.
 */
#include "patch_window/output_codes.h"

#include <gtest/gtest.h>

namespace patch_window {
namespace {

TEST(OutputCode, RoundsDriveCodesHalfUpOntoTheOutputsScale) {
  struct Case {
    uint32_t drive;
    int bits;
    uint32_t code;
  };
  const Case cases[] = {
      {0, 8, 0},       {8, 8, 0},        {9, 8, 1},          // 8.03 is half a step of 8 bits
      {2047, 8, 127},  {2048, 8, 128},   {4086, 8, 254},   {4087, 8, 255},  {4095, 8, 255},
      {5000, 8, 255},                                      // above the scale: the top code
      {0, 10, 0},      {2, 10, 0},       {3, 10, 1},        {2047, 10, 511}, {2048, 10, 512},
      {4095, 10, 1023},
      {1234, 12, 1234}, {4095, 12, 4095},                  // 12 bits: the drive itself
  };
  for (const Case& c : cases) {
    EXPECT_EQ(output_code(c.drive, c.bits), c.code) << c.drive << " on " << c.bits << " bits";
  }
}

TEST(OutputCode, EveryEightBitCodeIsReachedAndStepsByAtMostOne) {
  uint32_t last = 0;
  for (uint32_t drive = 1; drive <= kMaxDrive; ++drive) {
    const uint32_t code = output_code(drive, 8);
    // The subtraction is unsigned, so a code that went down would wrap to a huge number and fail
    // here as well.
    ASSERT_LE(code - last, 1U) << drive;
    last = code;
  }
  EXPECT_EQ(last, 255U);
}

TEST(PackPixel, PutsEachChannelsCodeUnderItsMask) {
  const PixelLayout argb8888 = layout_of_masks(0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000);
  // The codes 4095, 2048 and 9 become 255, 128 and 1, or ff, 80 and 01, below a fully set alpha
  // byte.
  EXPECT_EQ(pack_pixel(argb8888, {4095, 2048, 9}), 0xffff8001U);
  const PixelLayout argb2101010 = layout_of_masks(0x3ff00000, 0x000ffc00, 0x000003ff, 0xc0000000);
  EXPECT_EQ(argb2101010.r.bits, 10);
  // On 10 bits the drives become 1023, 512 and 1, and the two alpha bits are set in full.
  EXPECT_EQ(pack_pixel(argb2101010, {4095, 2048, 3}), 0xc0000000U | (1023U << 20) | (512U << 10) | 1U);
}

TEST(PatchRect, IsCentredWithTheScreensShapeAndTheShareOfItsArea) {
  struct Case {
    int width, height;
    double share;
    Rect rect;
  };
  const Case cases[] = {
      {1920, 1080, 0.10, {656, 369, 607, 342}},  // sqrt(0.1) of each side
      {160, 120, 0.25, {40, 30, 80, 60}},
      {161, 121, 0.25, {40, 30, 81, 61}},        // odd leftovers: one more pixel after the patch
      {100, 100, 1.0, {0, 0, 100, 100}},         // the full field
      {10, 10, 1e-9, {4, 4, 1, 1}},              // never smaller than a pixel
  };
  for (const Case& c : cases) {
    // For 1920x1080 at 0.10 the sides scale by 0.3162 to 607 and 342, leaving (1920 - 607) / 2 =
    // 656 on the left and 369 above.
    const Rect r = patch_rect(c.width, c.height, c.share);
    EXPECT_EQ(r.x, c.rect.x) << c.width << "x" << c.height << " " << c.share;
    EXPECT_EQ(r.y, c.rect.y) << c.width << "x" << c.height << " " << c.share;
    EXPECT_EQ(r.width, c.rect.width) << c.width << "x" << c.height << " " << c.share;
    EXPECT_EQ(r.height, c.rect.height) << c.width << "x" << c.height << " " << c.share;
  }
}

}  // namespace
}  // namespace patch_window
