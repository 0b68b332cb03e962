/*
 * Tests the scaling of the display model's 17^3 XYZ table and the conversion of target colours to
 * CIELAB. Scaling has two steps on the same table: match_luminance re-samples it for the white
 * gains where they apply and brings white to SetCd, then scale_to_measured_white brings white to
 * the measured luminance. The Lab tests check how the white reference is chosen and which formula
 * is used. Both halves also check that a white without positive luminance is reported as an error,
 * as it would be a divisor.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base3d_scaling.h"
#include "flow_fixture.h"
#include "lab_mode.h"
#include "lutcore/grid17.h"
#include "result_codes.h"

namespace {

using flowtest::rows;
using flowtest::Table;

// The last node, (16, 16, 16), is white; its Y is at 3 * kWhite + 1.
constexpr int kWhite = lutcore::kNodes - 1;
const quadrell::Log kSilent = quadrell::Log::silent();

// Luminance matching with a working table of its own.
int match(Table& base3d, int mode, const double gains[3], uint16_t set_cd,
          const quadrell::Log& log = kSilent) {
  // Scratch space for the re-sampling; the result ends up in base3d.
  Table resampled(3 * lutcore::kNodes);
  return quadrell::match_luminance(log, rows(base3d), mode, gains, set_cd, rows(resampled));
}

TEST(Base3DScaling, ScaledWhiteHasTheMeasuredLuminanceForAnySetCd) {
  const double equal_gains[3] = {1.0, 1.0, 1.0};
  const double warm_gains[3] = {1.0, 0.95, 0.9};
  // Equal gains skip the re-sampling and the warm ones run it, so both paths are covered. SetCd
  // cancels out of the final luminance, because the second step rescales white from whatever level
  // the first one left.
  for (const double* gains : {equal_gains, warm_gains}) {
    for (const int set_cd : {1, 150, 600, 65535}) {
      Table base3d = flowtest::grid_table(flowtest::reference_display());
      ASSERT_EQ(match(base3d, 0, gains, static_cast<uint16_t>(set_cd)), quadrell::kOk);
      EXPECT_NEAR(base3d[3 * kWhite + 1], set_cd, 1e-9 * set_cd);
      ASSERT_EQ(quadrell::scale_to_measured_white(kSilent, rows(base3d), 123.4), quadrell::kOk);
      EXPECT_NEAR(base3d[3 * kWhite + 1], 123.4, 1e-12) << "SetCd " << set_cd;
    }
  }
}

TEST(Base3DScaling, ColourTemperatureChangeRunsOnlyForDifferingGainsOutsideMode7) {
  struct Case {
    int mode;
    double gains[3];
    bool applies;
  };
  // What counts is whether the gains differ from one another, not from 1: three gains of 0.9
  // change no white ratio and are not applied. Mode 7 ignores differing gains. The log must carry
  // the heading of the path taken and not the other one.
  const Case cases[] = {{0, {1, 1, 1}, false},       {0, {0.9, 0.9, 0.9}, false},
                        {0, {1, 0.95, 0.9}, true},   {4, {0.95, 1, 1}, true},
                        {7, {1, 0.95, 0.9}, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(quadrell::white_gains_apply(c.mode, c.gains), c.applies) << c.mode;
    Table base3d = flowtest::grid_table(flowtest::reference_display());
    quadrell::StringSink log;
    ASSERT_EQ(match(base3d, c.mode, c.gains, 100, quadrell::Log(&log)), quadrell::kOk);
    const std::string& text = log.text();
    EXPECT_EQ(text.find("\n色温度変更 : After_色温度変更＋輝度合わせ後のBase3D_XYZ\n") !=
                  std::string::npos, c.applies) << c.mode;
    EXPECT_EQ(text.find("\n色温度変更なし。SetCd値での輝度合わせ後のBase3D_XYZ\n") !=
                  std::string::npos, !c.applies) << c.mode;
  }
}

TEST(Base3DScaling, HalfBlueGainResamplesWhiteAtBlueCell8) {
  Table base3d = flowtest::grid_table(flowtest::reference_display());
  // The copy is needed because match_luminance overwrites the table. A blue gain of 0.5 gives 0.5
  // * 4095 = 2047.5, taken as code 2048, which is 8 * 256 and so falls on a node.
  const Table original = base3d;
  const double gains[3] = {1.0, 1.0, 0.5};
  ASSERT_EQ(match(base3d, 0, gains, 200), quadrell::kOk);
  // White re-sampled at codes (4095, 4095, 2048), which is node (16, 16, 8) exactly, then
  // matched to 200 cd/m2: every node scaled by one factor.
  const int at = lutcore::node_index(16, 16, 8);
  for (int c = 0; c < 3; ++c) {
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
  // A not-a-number fails every ordered comparison, so a check for gain < 0 or gain > 1 alone would
  // let it pass. In the last case 0.0001 * 4095 is about 0.4, which rounds to code 0: white is
  // then read from black, whose Y the case sets to 0.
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
    int rc = match(base3d, 0, c.gains, 100);
    // The second step runs only after the first succeeded, so the code compared is that of the
    // first failure.
    if (rc == quadrell::kOk) {
      rc = quadrell::scale_to_measured_white(kSilent, rows(base3d), c.measured_white_y);
    }
    EXPECT_EQ(rc, c.want) << c.label;
  }
}

TEST(LabMode, WhiteReferenceIsTheFirstBrightestTargetAndMapsToL100) {
  Table target = flowtest::grid_table(flowtest::target_display());
  // With equal maxima the lower node must win, so the white's X is expected from node 100.
  // Replacing the maximum on an equal Y would pick node 200.
  target[3 * 100 + 1] = target[3 * 200 + 1] = 500.0;  // two nodes brighter than white
  Table input_mfp(3 * lutcore::kNodes);
  quadrell::LabWhite white;
  ASSERT_EQ(quadrell::fill_InputMFP(kSilent, rows(target), true, rows(input_mfp), white),
            quadrell::kOk);
  EXPECT_EQ(white.X, target[3 * 100]);
  EXPECT_EQ(white.Y, 500.0);
  // The stored lightness is L* - 50, which centres it on 0: the white's L* of 100 becomes 50 and
  // black's 0 becomes -50.
  EXPECT_NEAR(input_mfp[3 * 100 + 0], 50.0, 1e-12);
  EXPECT_NEAR(input_mfp[3 * 100 + 1], 0.0, 1e-12);
  EXPECT_NEAR(input_mfp[3 * 100 + 2], 0.0, 1e-12);
  EXPECT_NEAR(input_mfp[0], -50.0, 1e-12);  // black (target black is 0)
  // Without Lab mode the targets are taken as they are.
  ASSERT_EQ(quadrell::fill_InputMFP(kSilent, rows(target), false, rows(input_mfp), white),
            quadrell::kOk);
  EXPECT_EQ(input_mfp, target);
}

TEST(LabMode, ConversionBranchesAtTheCubeRootThreshold) {
  const quadrell::LabWhite white{95.0, 100.0, 108.0};
  constexpr double t = 0.00885645168;
  const double at_threshold[3] = {95.0, t * 100.0, 108.0};
  double lab[3];
  quadrell::Conv_XYZtoLAB(white, at_threshold, lab);
  // The formulas meet here, both giving L* of about 8 and so about -42, so only an exact
  // comparison tells that the threshold itself takes the cube root. Multiplying and dividing by
  // 100 repeats the rounding of Y / white Y. The 66 is the usual 16 plus the shift of 50.
  EXPECT_EQ(lab[0], 116.0 * std::pow(t * 100.0 / 100.0, 0.3333333333333333) - 66.0);
  const double below[3] = {0.0, 0.5 * t * 100.0, 0.0};
  quadrell::Conv_XYZtoLAB(white, below, lab);
  EXPECT_NEAR(lab[0], 903.2962962963 * 0.5 * t - 50.0, 1e-12);  // linear branch: L* = 903.3 t
  // At zero the linear branch gives -50, where the cube-root formula would give -66.
  const double black[3] = {0.0, 0.0, 0.0};
  quadrell::Conv_XYZtoLAB(white, black, lab);
  EXPECT_NEAR(lab[0], -50.0, 1e-12);
}

TEST(LabMode, TargetsWithoutPositiveLuminanceHaveNoWhiteToConvertBy) {
  // The white starts at zero in every call: a target table without a positive Y cannot be
  // converted (no white of an earlier call stands in for it).
  const Table dark(3 * lutcore::kNodes, 0.0);
  Table input_mfp(3 * lutcore::kNodes);
  quadrell::LabWhite white;
  quadrell::StringSink log;
  EXPECT_EQ(quadrell::fill_InputMFP(quadrell::Log(&log), rows(dark), true, rows(input_mfp), white),
            quadrell::kNonPositiveWhite);
  // The zeros in the message show that no target replaced the starting white.
  EXPECT_NE(log.text().find("Lab white reference (0.000000, 0.000000, 0.000000) is not positive"),
            std::string::npos);
}

}  // namespace
