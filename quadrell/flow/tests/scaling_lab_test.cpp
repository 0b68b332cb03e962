#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base3d_scaling.h"
#include "flow_fixture.h"
#include "flow_tables.h"
#include "lab_mode.h"
#include "lutcore/grid17.h"
#include "result_codes.h"
#include "tables.h"

namespace {

using flowtest::rows;
using flowtest::Table;

constexpr int kWhite = lutcore::kNodes - 1;

TEST(Base3DScaling, ScaledWhiteHasTheMeasuredLuminanceForAnySetCd) {
  const double equal_gains[3] = {1.0, 1.0, 1.0};
  const double warm_gains[3] = {1.0, 0.95, 0.9};
  for (const double* gains : {equal_gains, warm_gains}) {
    for (const int set_cd : {1, 150, 600, 65535}) {
      Table base3d = flowtest::grid_table(flowtest::reference_display());
      flowtest::CapturedLog quiet;
      ASSERT_EQ(quadrell::match_luminance(rows(base3d), 0, gains, static_cast<uint16_t>(set_cd)),
                quadrell::kOk);
      EXPECT_NEAR(base3d[3 * kWhite + 1], set_cd, 1e-9 * set_cd);
      ASSERT_EQ(quadrell::scale_to_measured_white(rows(base3d), 123.4), quadrell::kOk);
      EXPECT_NEAR(base3d[3 * kWhite + 1], 123.4, 1e-12) << "SetCd " << set_cd;
      EXPECT_EQ(quadrell::RefBase3D[1234][2], base3d[3 * 1234 + 2]);
    }
  }
}

TEST(Base3DScaling, ColourTemperatureChangeRunsOnlyForDifferingGainsOutsideMode7) {
  struct Case {
    int mode;
    double gains[3];
    bool applies;
  };
  const Case cases[] = {{0, {1, 1, 1}, false},       {0, {0.9, 0.9, 0.9}, false},
                        {0, {1, 0.95, 0.9}, true},   {4, {0.95, 1, 1}, true},
                        {7, {1, 0.95, 0.9}, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(quadrell::white_gains_apply(c.mode, c.gains), c.applies) << c.mode;
    Table base3d = flowtest::grid_table(flowtest::reference_display());
    flowtest::CapturedLog log;
    ASSERT_EQ(quadrell::match_luminance(rows(base3d), c.mode, c.gains, 100), quadrell::kOk);
    const std::string text = log.text();
    EXPECT_EQ(text.find("\n色温度変更 : After_色温度変更＋輝度合わせ後のBase3D_XYZ\n") !=
                  std::string::npos, c.applies) << c.mode;
    EXPECT_EQ(text.find("\n色温度変更なし。SetCd値での輝度合わせ後のBase3D_XYZ\n") !=
                  std::string::npos, !c.applies) << c.mode;
  }
}

TEST(Base3DScaling, HalfBlueGainResamplesWhiteAtBlueCell8) {
  Table base3d = flowtest::grid_table(flowtest::reference_display());
  const Table original = base3d;
  const double gains[3] = {1.0, 1.0, 0.5};
  flowtest::CapturedLog quiet;
  ASSERT_EQ(quadrell::match_luminance(rows(base3d), 0, gains, 200), quadrell::kOk);
  EXPECT_EQ(quadrell::WpScaledCodes[kWhite][0], 4095);
  EXPECT_EQ(quadrell::WpScaledCodes[kWhite][2], 2048);
  const int at = lutcore::node_index(16, 16, 8);
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(quadrell::WpResampledXYZ[kWhite][c], original[3 * at + c], 1e-12);
    // Matched to 200 cd/m2: every node scaled by one factor.
    EXPECT_NEAR(base3d[3 * kWhite + c], original[3 * at + c] * 200.0 / original[3 * at + 1], 1e-9);
  }
}

TEST(Base3DScaling, RejectsGainsOutsideZeroToOneAndWhitesThatAreNotPositive) {
  struct Case {
    const char* label;
    double gains[3];
    double black_y;  // Y of node 0
    double white_y;  // Y of node 4912
    double measured_white_y;
    int want;
  };
  const Case cases[] = {
      {"gain above 1", {1.2, 1.0, 1.0}, 0.2, 200, 100, quadrell::kWhiteGainError},
      {"negative gain", {1.0, -0.1, 1.0}, 0.2, 200, 100, quadrell::kWhiteGainError},
      {"nan gain", {1.0, NAN, 1.0}, 0.2, 200, 100, quadrell::kWhiteGainError},
      {"Base3D white Y 0", {1, 1, 1}, 0.2, 0.0, 100, quadrell::kNonPositiveWhite},
      {"Base3D white Y negative", {1, 1, 1}, 0.2, -3.0, 100, quadrell::kNonPositiveWhite},
      // Gains that re-sample white at black, where Y is 0.
      {"re-sampled white Y 0", {0.0, 0.0, 0.0001}, 0.0, 200, 100, quadrell::kNonPositiveWhite},
  };
  for (const Case& c : cases) {
    Table base3d = flowtest::grid_table(flowtest::reference_display());
    base3d[1] = c.black_y;
    base3d[3 * kWhite + 1] = c.white_y;
    flowtest::CapturedLog quiet;
    int rc = quadrell::match_luminance(rows(base3d), 0, c.gains, 100);
    if (rc == quadrell::kOk) rc = quadrell::scale_to_measured_white(rows(base3d), c.measured_white_y);
    EXPECT_EQ(rc, c.want) << c.label;
  }
}

struct LabTest : testing::Test {
  void SetUp() override { quadrell::LAB = 1; }
  void TearDown() override { quadrell::LAB = 0; }
};

TEST_F(LabTest, WhiteReferenceIsTheFirstBrightestTargetAndMapsToL100) {
  Table target = flowtest::grid_table(flowtest::target_display());
  target[3 * 100 + 1] = target[3 * 200 + 1] = 500.0;  // two nodes brighter than white
  {
    flowtest::CapturedLog quiet;
    ASSERT_EQ(quadrell::fill_InputMFP(rows(target)), quadrell::kOk);
  }
  EXPECT_EQ(quadrell::Xn, target[3 * 100]);
  EXPECT_EQ(quadrell::Yn, 500.0);
  EXPECT_NEAR(quadrell::InputMFP[100][0], 50.0, 1e-12);
  EXPECT_NEAR(quadrell::InputMFP[100][1], 0.0, 1e-12);
  EXPECT_NEAR(quadrell::InputMFP[100][2], 0.0, 1e-12);
  EXPECT_NEAR(quadrell::InputMFP[0][0], -50.0, 1e-12);  // black (target black is 0)
}

TEST_F(LabTest, ConversionBranchesAtTheCubeRootThreshold) {
  quadrell::Xn = 95.0;
  quadrell::Yn = 100.0;
  quadrell::Zn = 108.0;
  constexpr double t = 0.00885645168;
  const double at_threshold[3] = {95.0, t * 100.0, 108.0};
  double lab[3];
  quadrell::Conv_XYZtoLAB(at_threshold, lab);
  EXPECT_EQ(lab[0], 116.0 * std::pow(t * 100.0 / 100.0, 0.3333333333333333) - 66.0);
  const double below[3] = {0.0, 0.5 * t * 100.0, 0.0};
  quadrell::Conv_XYZtoLAB(below, lab);
  EXPECT_NEAR(lab[0], 903.2962962963 * 0.5 * t - 50.0, 1e-12);  // linear branch: L* = 903.3 t
  const double black[3] = {0.0, 0.0, 0.0};
  quadrell::Conv_XYZtoLAB(black, lab);
  EXPECT_NEAR(lab[0], -50.0, 1e-12);
}

TEST_F(LabTest, TargetsWithoutPositiveLuminanceKeepThePreviousWhiteAndFailWithoutOne) {
  quadrell::Xn = 90.0;
  quadrell::Yn = 100.0;
  quadrell::Zn = 110.0;
  Table dark(3 * lutcore::kNodes, 0.0);
  {
    flowtest::CapturedLog quiet;
    EXPECT_EQ(quadrell::fill_InputMFP(rows(dark)), quadrell::kOk);
  }
  EXPECT_EQ(quadrell::Yn, 100.0);
  quadrell::Xn = quadrell::Yn = quadrell::Zn = 0.0;
  flowtest::CapturedLog log;
  EXPECT_EQ(quadrell::fill_InputMFP(rows(dark)), quadrell::kNonPositiveWhite);
  EXPECT_NE(log.text().find("Lab white reference"), std::string::npos);
}

}  // namespace
