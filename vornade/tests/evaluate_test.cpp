/*
 * Tests the judgement of 69 measured colours against their targets. The fixture starts with
 * measurements equal to the targets; each test then changes tolerances, colours or settings, runs
 * CM_Evaluate and reads back the differences, the judgement per colour and the overall pass flag.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "lutcore/cielab.h"
#include "record_fixture.h"
#include "vornade/vornade.h"

namespace {

using vornade_test::DataFolder;
using vornade_test::FullRecord;

// Evaluation with code 20: the caller's targets, tolerances from the tolerance file.
class Evaluate : public testing::Test {
 protected:
  void SetUp() override {
    record.data_folder = dat.folder();
    record.p.data_folder = record.data_folder.data();
    record.p.space_code = 20;
    dat.settings({{22, "tolerance.csv"}, {17, "eval2.csv"}});
    tolerances(69, 2.0);
    for (int k = 0; k < 69; ++k) {
      const double level = (k + 1) / 69.0;
      record.evals()[k][0] = 95.047 * level;
      record.evals()[k][1] = 100.0 * level;
      record.evals()[k][2] = 108.883 * level;  // greys: scaling changes L* alone
      for (int c = 0; c < 3; ++c) record.measured()[k][c] = record.evals()[k][c];
    }
  }
  void tolerances(int lines, double value) {
    std::string text;
    for (int i = 0; i < lines; ++i) text += std::to_string(value) + "\n";
    dat.write("tolerance.csv", text);
  }
  // Moves measured colour k so that its dE*ab from its target is exactly `dE` (along L*).
  void shift_lightness(int k, double dE) {
    const double* white = record.evals()[68];
    const lutcore::Lab target = lutcore::xyz_to_lab(record.evals()[k], white);
    const double fy = (target.L + dE + 16) / 116;

    // Y goes with the cube of fy. For colour 30, L* is about 72.84, so a dE of 0.6 needs a scale
    // of about 1.0204. The darkest level, 1/69, is still above the linear part of L*, so the cube
    // holds for every target set here.
    const double scale = std::pow(fy / ((target.L + 16) / 116), 3);
    for (int c = 0; c < 3; ++c) record.measured()[k][c] = record.evals()[k][c] * scale;
  }
  DataFolder dat;
  FullRecord record;
};

TEST_F(Evaluate, EqualColoursAllPass) {
  ASSERT_EQ(CM_Evaluate(&record.p), 0);
  EXPECT_EQ(record.p.pass_flag, 1);
  for (int k = 0; k < 69; ++k) {
    EXPECT_EQ(record.delta_e[k], 0.0);
    EXPECT_EQ(record.judge_ok[k], 1);
  }
}

TEST_F(Evaluate, ADifferenceEqualToItsTolerancePasses) {
  tolerances(69, 0.0);  // every difference is 0: exactly at its tolerance
  ASSERT_EQ(CM_Evaluate(&record.p), 0);
  EXPECT_EQ(record.p.pass_flag, 1);
  for (int k = 0; k < 69; ++k) EXPECT_EQ(record.judge_ok[k], 1);
}

// The exemption goes by position: colour 60 is an ordinary grey in this fixture, yet its failure
// leaves the pass flag at 1. Colour 30, only 0.1 over its tolerance, clears it.
TEST_F(Evaluate, BlackIsReportedButNeverDecides) {
  tolerances(69, 0.5);
  shift_lightness(60, 3.0);
  ASSERT_EQ(CM_Evaluate(&record.p), 0);
  EXPECT_NEAR(record.delta_e[60], 3.0, 1e-9);
  EXPECT_EQ(record.judge_ok[60], 0);
  EXPECT_EQ(record.p.pass_flag, 1);
  shift_lightness(30, 0.6);
  ASSERT_EQ(CM_Evaluate(&record.p), 0);
  EXPECT_NEAR(record.delta_e[30], 0.6, 1e-9);
  EXPECT_EQ(record.judge_ok[30], 0);
  EXPECT_EQ(record.p.pass_flag, 0);
}

// Sixty lines cover colours 0 to 59. Colour 5 passes with 0.5 against 5.0, while colour 65 has no
// line and fails with 0.01.
TEST_F(Evaluate, MissingTolerancesAreZero) {
  tolerances(60, 5.0);
  shift_lightness(5, 0.5);
  shift_lightness(65, 0.01);
  ASSERT_EQ(CM_Evaluate(&record.p), 0);
  EXPECT_EQ(record.judge_ok[5], 1);
  EXPECT_EQ(record.judge_ok[65], 0);
  EXPECT_EQ(record.p.pass_flag, 0);
}

TEST_F(Evaluate, StandardSpacesTakeTheirTargetsFromTheDataFolder) {
  dat.xyz_file("eval2.csv", 69, 1.0, "1.5,");
  record.p.space_code = 2;
  ASSERT_EQ(CM_Evaluate(&record.p), 0);
  // The caller's evaluation targets are overwritten with the file's.
  EXPECT_EQ(record.evals()[3][1], vornade_test::xyz_value(3, 1, 1.0));
  EXPECT_EQ(record.p.pass_flag, 0);  // the measurements no longer match
}

TEST_F(Evaluate, FailureCodes) {
  dat.write("calib.ini", "");
  EXPECT_EQ(CM_Evaluate(&record.p), -342);  // line 22 missing
  record.data_folder = dat.folder() + "nowhere/";
  record.p.data_folder = record.data_folder.data();
  EXPECT_EQ(CM_Evaluate(&record.p), -341);
  record.data_folder = dat.folder();
  record.p.data_folder = record.data_folder.data();
  dat.settings({{22, "tolerance.csv"}});
  record.evals()[68][0] = 0.0;
  EXPECT_EQ(CM_Evaluate(&record.p), -351);
  // X is made valid again so that the zero Z alone causes the second failure.
  record.evals()[68][0] = 95.0;
  record.evals()[68][2] = 0.0;  // a zero white Z would divide by zero as well
  EXPECT_EQ(CM_Evaluate(&record.p), -351);
}

// A fractional power of a negative ratio would be NaN, so such values must not reach the cube
// root.
TEST_F(Evaluate, NonPositiveMeasurementsStayFinite) {
  record.measured()[3][0] = 0.0;
  record.measured()[3][2] = -1.0;
  ASSERT_EQ(CM_Evaluate(&record.p), 0);
  EXPECT_TRUE(std::isfinite(record.delta_e[3]));
  EXPECT_EQ(record.judge_ok[3], 0);
}

}  // namespace
