/*
 * Packs a patterned table through one export, unpacks it through the other and expects the same
 * table back, with the standard output of both calls captured for checking.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ambrex/ambrex.h"
#include "lutcore/lut_image.h"

namespace {

TEST(Ambrex, PacksThroughTheExportsAndRoundTrips) {
  std::vector<uint16_t> lut(3 * 4913);
  // Codes stay below 4096, so packing has nothing to limit: i = 111 gives 4107 % 4096 = 11.
  for (size_t i = 0; i < lut.size(); ++i) lut[i] = static_cast<uint16_t>((i * 37) % 4096);
  auto rows = reinterpret_cast<uint16_t(*)[3]>(lut.data());
  std::vector<uint8_t> image(lutcore::kImageBytes);
  testing::internal::CaptureStdout();
  EXPECT_EQ(Ambrex(rows, image.data()), 0);
  // 0xFFFF is no 12-bit code, so an entry left unwritten would fail the comparison.
  std::vector<uint16_t> back(3 * 4913, 0xFFFF);
  EXPECT_EQ(Calib_ConvBin2Csv(image.data(), reinterpret_cast<uint16_t(*)[3]>(back.data())), 0);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(back, lut);
  EXPECT_EQ(image.back(), lutcore::image_check_byte(image.data()));
  EXPECT_NE(log.find("=== Ambrex Processing ===\n"), std::string::npos);
  EXPECT_NE(log.find("4912, "), std::string::npos);
  EXPECT_NE(log.find("=== 2nd Step: Calib_ConvBin2Csv End\n"), std::string::npos);
}

}  // namespace
