#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lutcore/lut_image.h"
#include "record_fixture.h"
#include "vornade/vornade.h"

namespace {

using lutcore::kNodes;
using vornade_test::DataFolder;
using vornade_test::FullRecord;

uint16_t (*lut(uint16_t* p))[3] { return reinterpret_cast<uint16_t(*)[3]>(p); }

// Code 18, the reference conversion: stored image + stored differences, then the sRGB image
// passed through and the two derived LUTs built from it.
class ReferenceConversion : public testing::Test {
 protected:
  void SetUp() override {
    record.data_folder = dat.folder();
    record.p.data_folder = record.data_folder.data();
    record.p.space_code = 18;
    record.p.pass_flag = -1;
    dat.settings({{25, "diff.csv"}});
    // Image 0: a ramp; image 3: identity codes.
    ramp.assign(3 * kNodes, 0);
    identity.assign(3 * kNodes, 0);
    for (int n = 0; n < kNodes; ++n) {
      const auto l = lutcore::node_levels(n);
      for (int c = 0; c < 3; ++c) ramp[3 * n + c] = static_cast<uint16_t>((n * 3 + c) % 4000);
      identity[3 * n + 0] = static_cast<uint16_t>(lutcore::level_code(l.r));
      identity[3 * n + 1] = static_cast<uint16_t>(lutcore::level_code(l.g));
      identity[3 * n + 2] = static_cast<uint16_t>(lutcore::level_code(l.b));
    }
    lutcore::pack_lut_image(lut(ramp.data()), record.p.lut_image[0]);
    lutcore::pack_lut_image(lut(identity.data()), record.p.lut_image[3]);
    image3.assign(record.p.lut_image[3], record.p.lut_image[3] + lutcore::kImageBytes);
  }
  void differences(int value, int lines = kNodes) {
    std::string text;
    const std::string line = std::to_string(value) + "," + std::to_string(value) + "," +
                             std::to_string(value) + "\n";
    for (int i = 0; i < lines; ++i) text += line;
    dat.write("diff.csv", text);
  }
  int run() {
    testing::internal::CaptureStdout();
    const int r = CM_GenL3D(&record.p);
    testing::internal::GetCapturedStdout();
    return r;
  }
  DataFolder dat;
  FullRecord record;
  std::vector<uint16_t> ramp, identity;
  std::vector<uint8_t> image3;
};

TEST_F(ReferenceConversion, AddsTheStoredDifferencesAndPassesTheSrgbImageOn) {
  differences(5);
  ASSERT_EQ(run(), 0);
  for (int i = 0; i < 3 * kNodes; ++i) {
    ASSERT_EQ(record.p.cur_lut[0][i], ramp[i]);
    ASSERT_EQ(record.p.out_lut[0][i], std::min(4095, ramp[i] + 5)) << i;
    ASSERT_EQ(record.p.out_lut[3][i], identity[i]);
  }
  EXPECT_EQ(std::vector<uint8_t>(record.p.lut_image[3], record.p.lut_image[3] + lutcore::kImageBytes),
            image3);
  // The new image 0 is the packed result; the derived LUTs come from the identity sRGB LUT.
  std::vector<uint8_t> expected(lutcore::kImageBytes);
  lutcore::pack_lut_image(lut(record.p.out_lut[0]), expected.data());
  EXPECT_EQ(std::vector<uint8_t>(record.p.lut_image[0], record.p.lut_image[0] + lutcore::kImageBytes),
            expected);
  EXPECT_EQ(record.p.opt_lut[14][3 * 4912], 4095);
  EXPECT_EQ(record.p.opt_lut[15][3 * 4912 + 2], 4095);
  lutcore::pack_lut_image(lut(record.p.opt_lut[15]), expected.data());
  EXPECT_EQ(std::vector<uint8_t>(record.p.opt_image[15], record.p.opt_image[15] + lutcore::kImageBytes),
            expected);
}

TEST_F(ReferenceConversion, AnIncompleteDifferenceTableIsRefused) {
  EXPECT_EQ(run(), -292);
  differences(0, kNodes - 1);
  EXPECT_EQ(run(), -292);
  for (int i = 0; i < 3 * kNodes; ++i) ASSERT_EQ(record.p.out_lut[3][i], 0);
}

TEST_F(ReferenceConversion, HdrFamiliesBuildTheirOptionImages) {
  differences(0);
  record.p.hdr_curve = 2;
  ASSERT_EQ(run(), 0);
  // Option LUT 10 marks the edge of the new LUT in yellow.
  EXPECT_EQ(record.p.opt_lut[10][3 * 4912 + 2], 0);
  EXPECT_EQ(record.p.opt_lut[10][0], ramp[0]);
  std::vector<uint8_t> expected(lutcore::kImageBytes);
  lutcore::pack_lut_image(lut(record.p.opt_lut[11]), expected.data());
  EXPECT_EQ(std::vector<uint8_t>(record.p.opt_image[11], record.p.opt_image[11] + lutcore::kImageBytes),
            expected);
  // A family other than 1 and 2 builds nothing and packs nothing.
  record.p.hdr_curve = 3;
  std::fill(record.p.opt_image[10], record.p.opt_image[10] + lutcore::kImageBytes, 0xAB);
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(record.p.opt_image[10][0], 0xAB);
}

TEST(GenL3D, SettingsAndTargetFailures) {
  DataFolder dat;
  FullRecord record;
  record.data_folder = dat.folder();
  record.p.data_folder = record.data_folder.data();
  record.p.space_code = 14;
  EXPECT_EQ(CM_GenL3D(&record.p), -291);
  dat.settings({});
  // The caller's target table holds no white: every pass that aims at it refuses it before a
  // generator call, code 17 (which scales nothing of the caller's) as well as a single LUT.
  for (int code : {14, 17, 20, 33}) {
    record.p.space_code = static_cast<uint8_t>(code);
    EXPECT_EQ(CM_GenL3D(&record.p), -295) << code;
  }
  for (int i = 0; i < 3 * lutcore::kNodes; ++i) ASSERT_EQ(record.p.out_lut[0][i], 0);
}

}  // namespace
