/*
 * Runs the cube conversion on small cube files written into a temporary data folder. Each test
 * sets the two paths, usually runs the check, which leaves in cube_flags which tables it found,
 * and then runs the conversion, which depends on those flags. The record carries everything
 * between the two calls, so their order matters. The tests compare the 1D LUT, 3D LUT, image and
 * evaluation targets with computed values, or the return code with the stage that failed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "lutcore/grid17.h"
#include "lutcore/lut_image.h"
#include "record_fixture.h"
#include "vornade/vornade.h"

namespace {

using lutcore::kNodes;
using vornade_test::DataFolder;
using vornade_test::FullRecord;

const char* const kIdentity3D =
    "TITLE \"identity\"\nLUT_3D_SIZE 2\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n";
const char* const kIdentity1D = "LUT_1D_SIZE 2\n0 0 0\n1 1 1\n";

class CubePass : public testing::Test {
 protected:
  void SetUp() override {
    record.data_folder = dat.folder();
    record.p.data_folder = record.data_folder.data();
    record.p.space_code = 30;
    record.p.gamma_x100 = 220;
    dat.settings({{1, "base3d.csv"}});
    dat.xyz_file("base3d.csv", kNodes, 0.01);
    for (int n = 0; n < kNodes; ++n) {
      const auto l = lutcore::node_levels(n);
      record.p.cur_lut[0][3 * n + 0] = static_cast<uint16_t>(lutcore::level_code(l.r));
      record.p.cur_lut[0][3 * n + 1] = static_cast<uint16_t>(lutcore::level_code(l.g));
      record.p.cur_lut[0][3 * n + 2] = static_cast<uint16_t>(lutcore::level_code(l.b));
    }
  }
  // The record holds bare pointers, so the strings are kept in the fixture's record, and the
  // pointers are taken again after each assignment because it may move the characters.
  void paths(const std::string& one_d, const std::string& three_d) {
    record.cube_1d = one_d;
    record.cube_3d = three_d;
    record.p.cube_path_1d = record.cube_1d.data();
    record.p.cube_path_3d = record.cube_3d.data();
  }
  DataFolder dat;
  FullRecord record;
};

// A 3D table sets 8 when found through the 3D path and 2 when found through the 1D path. Bits 1
// and 4 appear once the files hold a 1D table too, giving 15.
TEST_F(CubePass, CheckReportsTheTablesOfBothFiles) {
  const std::string three = dat.write("only3d.cube", kIdentity3D);
  const std::string both = dat.write("both.cube", std::string(kIdentity1D) + kIdentity3D);
  paths("", three);
  ASSERT_EQ(CM_cube_CheckFile(&record.p), 0);
  EXPECT_EQ(record.p.cube_flags, 8);
  paths(both, both);
  ASSERT_EQ(CM_cube_CheckFile(&record.p), 0);
  EXPECT_EQ(record.p.cube_flags, 15);
  paths(three, "");
  ASSERT_EQ(CM_cube_CheckFile(&record.p), 0);
  EXPECT_EQ(record.p.cube_flags, 2);
}

TEST_F(CubePass, CheckFailures) {
  // Both names have four characters, so both are skipped and nothing is left to analyse.
  paths("a.cu", "b.cu");
  EXPECT_EQ(CM_cube_CheckFile(&record.p), -450);
  paths("", dat.file("missing.cube"));
  const int missing = CM_cube_CheckFile(&record.p);
  EXPECT_LT(missing, -450);  // the analysis code, offset by -450
  record.p.cube_path_3d = nullptr;
  EXPECT_EQ(CM_cube_CheckFile(&record.p), -421);
  // Restored so that the null 1D path is the only fault in the last call.
  record.p.cube_path_3d = record.cube_3d.data();
  record.p.cube_path_1d = nullptr;
  EXPECT_EQ(CM_cube_CheckFile(&record.p), -420);
}

TEST_F(CubePass, IdentityCubeGivesIdentityTablesAndBase3DTargets) {
  paths("", dat.write("id.cube", kIdentity3D));
  ASSERT_EQ(CM_cube_CheckFile(&record.p), 0);
  testing::internal::CaptureStdout();
  ASSERT_EQ(CM_cube_GenL1DL3D(&record.p), 0);
  testing::internal::GetCapturedStdout();
  for (int j : {0, 1, 512, 1023}) {
    EXPECT_EQ(record.p.lut1d[3 * j], static_cast<uint16_t>(std::floor(j / 1023.0 * 4095 + 0.5))) << j;
  }
  for (int n = 0; n < kNodes; n += 97) {
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(record.p.out_lut[0][3 * n + c], record.p.cur_lut[0][3 * n + c], 1) << n;
    }
  }
  // Position 69 is full white: codes 4095, so the Base3D white.
  EXPECT_NEAR(record.evals()[68][1], vornade_test::xyz_value(4912, 1, 0.01), 1e-5);
  // Index 60 is black, so it takes the Base3D row of node 0.
  EXPECT_NEAR(record.evals()[60][0], vornade_test::xyz_value(0, 0, 0.01), 1e-5);
  std::vector<uint8_t> image(lutcore::kImageBytes);
  lutcore::pack_lut_image(reinterpret_cast<uint16_t(*)[3]>(record.p.out_lut[0]), image.data());
  EXPECT_EQ(std::vector<uint8_t>(record.p.lut_image[0], record.p.lut_image[0] + image.size()), image);
}

TEST_F(CubePass, TheSdrGammaBecomesThePreCurve) {
  paths("", dat.write("id.cube", kIdentity3D));
  ASSERT_EQ(CM_cube_CheckFile(&record.p), 0);
  record.p.gamma_x100 = 240;
  testing::internal::CaptureStdout();
  ASSERT_EQ(CM_cube_GenL1DL3D(&record.p), 0);
  testing::internal::GetCapturedStdout();
  // A 3D-only cube keeps the 1D LUT an identity; the curve goes into the 3D LUT.
  EXPECT_EQ(record.p.lut1d[3 * 512 + 1], 2050);
  // Node 8 of 0 to 16 is half drive, so the expected code is about 0.4695 * 4095 = 1922 instead of
  // 2048.
  const int grey = lutcore::node_index(8, 8, 8);
  EXPECT_NEAR(record.p.out_lut[0][3 * grey + 1], std::pow(0.5, 2.4 / 2.2) * 4095, 1.5);
}

TEST_F(CubePass, ConversionFailures) {
  paths("", dat.write("id.cube", kIdentity3D));
  EXPECT_EQ(CM_cube_GenL1DL3D(&record.p), -540);  // no check before: no table known
  ASSERT_EQ(CM_cube_CheckFile(&record.p), 0);
  dat.write("calib.ini", "");
  EXPECT_EQ(CM_cube_GenL1DL3D(&record.p), -582);  // line 1 missing: no Base3D file
  record.data_folder = dat.folder() + "none/";
  record.p.data_folder = record.data_folder.data();
  EXPECT_EQ(CM_cube_GenL1DL3D(&record.p), -581);
  for (int i = 0; i < 3 * 1024; ++i) ASSERT_EQ(record.p.lut1d[i], 0);  // nothing written
  paths("", dat.write("broken.cube", "LUT_3D_SIZE 2\n0 0 0\n"));
  record.p.cube_flags = 8;
  EXPECT_LT(CM_cube_GenL1DL3D(&record.p), -540);
}

TEST_F(CubePass, AShortPathReachesTheConversionAsGiven) {
  // Four characters or fewer only make the check skip a path; the conversion still reads it,
  // so a missing short-named 1D file fails with the conversion's code.
  paths("x.cu", dat.write("id.cube", kIdentity3D));
  ASSERT_EQ(CM_cube_CheckFile(&record.p), 0);
  ASSERT_EQ(record.p.cube_flags, 8);
  const int r = CM_cube_GenL1DL3D(&record.p);
  EXPECT_LT(r, -540);
  // The bounds shut out -581 and -582, the data folder's codes, so the failure comes from the cube
  // file.
  EXPECT_GT(r, -580);
  for (int i = 0; i < 3 * 1024; ++i) ASSERT_EQ(record.p.lut1d[i], 0);  // nothing written
  // The entry check lets a null 1D path through: it names no file.
  record.p.cube_path_1d = nullptr;
  testing::internal::CaptureStdout();
  EXPECT_EQ(CM_cube_GenL1DL3D(&record.p), 0);
  testing::internal::GetCapturedStdout();
}

}  // namespace
