/*
 * Checks the byte layout of the packed images: byte order, plane order, check byte and code
 * limits. Most tests fill a LUT, pack it and look at single bytes; two unpack the image again and
 * compare codes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "lutcore/lut_image.h"

namespace {

using lutcore::kImageBytes;
using lutcore::kNodes;
using lutcore::kPlaneBytes;

// A zeroed LUT in flat storage, which rows() presents as the array of triples the packing
// functions take. The pointer is valid only while the Lut lives and data is not resized.
struct Lut {
  std::vector<uint16_t> data = std::vector<uint16_t>(3 * kNodes, 0);
  uint16_t (*rows())[3] { return reinterpret_cast<uint16_t(*)[3]>(data.data()); }
};

TEST(LutImage, AllZeroLutGivesZeroBytesAndCheck255) {
  Lut lut;
  // The non-zero fill makes any byte that packing fails to write show up below.
  std::vector<uint8_t> image(kImageBytes, 0xAA);
  lutcore::pack_lut_image(lut.rows(), image.data());
  for (size_t i = 0; i + 1 < kImageBytes; ++i) ASSERT_EQ(image[i], 0) << i;
  EXPECT_EQ(image[kImageBytes - 1], 255);
}

TEST(LutImage, LowByteFirstAndCheckByteComplementsTheSum) {
  Lut lut;
  // 4095 is 0x0FFF, so the low byte is 255 and the high byte 15.
  lut.rows()[0][0] = 4095;
  std::vector<uint8_t> image(kImageBytes);
  lutcore::pack_lut_image(lut.rows(), image.data());
  EXPECT_EQ(image[0], 255);
  EXPECT_EQ(image[1], 15);
  EXPECT_EQ(image[kImageBytes - 1], 241);  // ~(255 + 15) mod 256
  EXPECT_EQ(lutcore::image_check_byte(image.data()), 241);
}

TEST(LutImage, PlanesAreInRedFastestOrder) {
  Lut lut;
  lut.rows()[289][0] = 0x111;  // node (1, 0, 0): plane position 1
  lut.rows()[1][2] = 0x222;    // node (0, 0, 1): plane position 289
  std::vector<uint8_t> image(kImageBytes);
  lutcore::pack_lut_image(lut.rows(), image.data());
  EXPECT_EQ(image[2], 0x11);
  EXPECT_EQ(image[3], 0x01);
  // Blue is the third plane, and each position takes two bytes.
  EXPECT_EQ(image[2 * kPlaneBytes + 2 * 289], 0x22);
  EXPECT_EQ(image[2 * kPlaneBytes + 2 * 289 + 1], 0x02);
}

TEST(LutImage, PackingLimitsCodesAndUnpackingRestoresThem) {
  Lut lut;
  for (int n = 0; n < kNodes; ++n) {
    // The remainder keeps these codes at 4095 or below, so only the 5000 set next is limited.
    for (int c = 0; c < 3; ++c) lut.rows()[n][c] = static_cast<uint16_t>((n * 7 + c * 1000) % 4096);
  }
  lut.rows()[100][1] = 5000;
  std::vector<uint8_t> image(kImageBytes);
  lutcore::pack_lut_image(lut.rows(), image.data());
  image[kImageBytes - 1] ^= 0xFF;  // a wrong check byte is not looked at
  Lut back;
  lutcore::unpack_lut_image(image.data(), back.rows());
  // Puts the limited value into the expected data, so one comparison covers all nodes.
  lut.rows()[100][1] = 4095;
  EXPECT_EQ(back.data, lut.data);
}

TEST(LutImage, RealValuesAreLimitedAndTruncated) {
  std::vector<double> lut(3 * kNodes, 0.0);
  auto rows = reinterpret_cast<double(*)[3]>(lut.data());
  // The three values cover the upper limit, a negative number raised to 0, and a fraction cut off
  // rather than rounded.
  rows[0][0] = 4095.9;
  rows[0][1] = -3.0;
  rows[0][2] = 100.99;
  std::vector<uint8_t> image(kImageBytes);
  lutcore::pack_lut_image(rows, image.data());
  Lut back;
  lutcore::unpack_lut_image(image.data(), back.rows());
  EXPECT_EQ(back.rows()[0][0], 4095);
  EXPECT_EQ(back.rows()[0][1], 0);
  EXPECT_EQ(back.rows()[0][2], 100);
}

TEST(LutImage, OneDimensionalImageIsThreeChannelRuns) {
  std::vector<uint16_t> lut1d(3 * lutcore::kLut1DEntries);
  auto rows = reinterpret_cast<uint16_t(*)[3]>(lut1d.data());
  rows[0][0] = 0x0102;
  rows[1023][2] = 0x0FFF;
  rows[1][1] = 7;
  std::vector<uint8_t> image(lutcore::k1DImageBytes);
  lutcore::pack_1d_image(rows, image.data());
  EXPECT_EQ(image[0], 0x02);
  EXPECT_EQ(image[1], 0x01);
  // Each channel run is 1024 * 2 = 2048 bytes, so this is entry 1 of the second channel. The last
  // entry of the third starts at 3 * 2048 - 2 = 6142.
  EXPECT_EQ(image[2048 + 2], 7);
  EXPECT_EQ(image[6142], 0xFF);
  EXPECT_EQ(image[6143], 0x0F);
}

}  // namespace
