#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "device_model.h"
#include "flow_fixture.h"
#include "flow_tables.h"
#include "grid_interp.h"
#include "lutcore/grid17.h"
#include "result_codes.h"
#include "tables.h"

namespace {

using flowtest::rows;
using flowtest::Table;

struct DeviceModelTest : testing::Test {
  void SetUp() override { quadrell::LAB = 0; }
  Table reference = flowtest::grid_table(flowtest::reference_display());
  Table target = flowtest::grid_table(flowtest::target_display());

  // Runs the measurement set-up and the Ver2 chain over `meas` with the reference model.
  void expand(const Table& meas) {
    flowtest::CapturedLog quiet;
    quadrell::setup_measurements(rows(meas));
    quadrell::run_ver2_chain({rows(reference), quadrell::MeasLineXYZ_Ver2, rows(target)});
  }
};

TEST_F(DeviceModelTest, MeasurementsThatDifferFromBase3DByAnOffsetGiveBase3DPlusTheOffset) {
  // The delta maps cancel the interpolation error exactly; with offset 0 the measurements
  // equal Base3D at the 125 nodes and the model equals Base3D at all 4913.
  for (const double offset : {0.0, 0.75, -0.15}) {
    Table meas = flowtest::test_colours(flowtest::reference_display());
    for (double& v : meas) v += offset;
    expand(meas);
    for (int n = 0; n < lutcore::kNodes; ++n) {
      for (int c = 0; c < 3; ++c) {
        ASSERT_NEAR(quadrell::MeasLineXYZ4913_Ver2[n][c], reference[3 * n + c] + offset, 1e-9)
            << "offset " << offset << " node " << n;
      }
    }
  }
}

TEST_F(DeviceModelTest, MeasuredNodesPassThroughAndOtherNodesFollowTheReferenceShape) {
  const Table meas = flowtest::test_colours(flowtest::measured_display());
  expand(meas);
  for (int e = 0; e < lutcore::kTestColours; ++e) {
    const int n = lutcore::test_colour_node(e);
    for (int c = 0; c < 3; ++c) {
      ASSERT_NEAR(quadrell::MeasLineXYZ4913_Ver2[n][c], meas[3 * e + c], 1e-9) << "entry " << e;
    }
  }
  // Between the measured nodes the model is far closer to the measured display than plain
  // interpolation of the measurements (the reference supplies the curvature).
  Table plain_table(3 * lutcore::kNodes, 0.0);
  double (*plain)[3] = rows(plain_table);
  double coarse9[729][3] = {};
  for (int e = 0; e < lutcore::kTestColours; ++e) {
    std::memcpy(coarse9[quadrell::even_node_index(e, 5)], &meas[3 * e], sizeof(double) * 3);
  }
  quadrell::Hokan_Midpoints(coarse9, 5);
  for (int n9 = 0; n9 < 729; ++n9) {
    std::memcpy(plain[quadrell::even_node_index(n9, 9)], coarse9[n9], sizeof(double) * 3);
  }
  quadrell::Hokan_Midpoints(plain, 9);
  const Table truth = flowtest::grid_table(flowtest::measured_display());
  double model_error = 0.0, plain_error = 0.0;
  for (int n = 0; n < lutcore::kNodes; ++n) {
    model_error += std::pow(quadrell::MeasLineXYZ4913_Ver2[n][1] - truth[3 * n + 1], 2);
    plain_error += std::pow(plain[n][1] - truth[3 * n + 1], 2);
  }
  EXPECT_LT(model_error, 0.1 * plain_error);
}

TEST_F(DeviceModelTest, NegativeModelValuesAreKeptByVer2AndClearedByCalibReAndNewBase3D) {
  // All-black measurements against a convex reference: interpolation overestimates the
  // reference, so measurements minus the delta map go negative between the nodes.
  Table meas(3 * lutcore::kTestColours, 0.0);
  expand(meas);
  const double lowest = *std::min_element(&quadrell::MeasLineXYZ4913_Ver2[0][0],
                                          &quadrell::MeasLineXYZ4913_Ver2[0][0] + 3 * lutcore::kNodes);
  EXPECT_LT(lowest, 0.0);
  {
    flowtest::CapturedLog quiet;
    quadrell::build_NewBase3D();
    quadrell::run_calibre_chain({rows(reference), rows(meas), rows(target)});
  }
  for (const auto* table : {quadrell::NewBase3D, quadrell::CalibReResult}) {
    EXPECT_GE(*std::min_element(&table[0][0], &table[0][0] + 3 * lutcore::kNodes), 0.0);
  }
}

TEST_F(DeviceModelTest, RetryPredictionReadsTheCurrentLutAndScalesToTheReMeasuredWhite) {
  expand(flowtest::test_colours(flowtest::measured_display()));
  Table remeas = flowtest::test_colours(flowtest::measured_display());
  remeas[3 * 124 + 1] = 90.0;
  flowtest::Lut lut = flowtest::identity_lut();
  lut[3 * 5] = 128;  // node 5 reads half-way to node (1, 0, 5) on red
  {
    flowtest::CapturedLog quiet;
    ASSERT_EQ(quadrell::predict_retry_reference(rows(lut), rows(remeas)), quadrell::kOk);
  }
  const int n5 = 5, n_up = lutcore::node_index(1, 0, 5);
  EXPECT_NEAR(quadrell::RealRGBXYZ[100][0], quadrell::NativeBase3D[100][0], 1e-12);
  EXPECT_NEAR(quadrell::RealRGBXYZ[n5][0],
              (quadrell::NativeBase3D[n5][0] + quadrell::NativeBase3D[n_up][0]) / 2, 1e-12);
  EXPECT_NEAR(quadrell::NewNewBase3D[lutcore::kNodes - 1][1], 90.0, 1e-9);
  EXPECT_EQ(quadrell::MeasLineXYZ_ReMeas[124][1], 90.0);

  // A first model that is black at white gives no white to scale by.
  expand(Table(3 * lutcore::kTestColours, 0.0));
  flowtest::CapturedLog log;
  EXPECT_EQ(quadrell::predict_retry_reference(rows(flowtest::identity_lut()), rows(remeas)),
            quadrell::kNonPositiveWhite);
  EXPECT_NE(log.text().find("RealRGBXYZ white: white luminance Y = 0.000000 is not positive"),
            std::string::npos);
}

TEST(RetryModel, FollowsTheRunModeTable) {
  struct Case {
    int mode, sub_mode;
    bool calibre;
  };
  const Case cases[] = {{0, 0, true},  {2, 2, true},  {7, 0, true},  {5, 5, true},
                        {6, 6, true},  {5, 6, false}, {6, 5, false}, {4, 7, false},
                        {1, 2, false}, {3, 2, false}, {4, 2, false}, {8, 1, false}};
  for (int n = 0; n < lutcore::kNodes; ++n) {
    for (int c = 0; c < 3; ++c) {
      quadrell::CalibReResult[n][c] = 1.0;
      quadrell::NewNewBase3D[n][c] = 2.0;
    }
  }
  for (const Case& c : cases) {
    EXPECT_EQ(quadrell::retry_uses_calibre_model(c.mode, c.sub_mode), c.calibre)
        << c.mode << "/" << c.sub_mode;
    flowtest::CapturedLog quiet;
    quadrell::choose_retry_model(c.mode, c.sub_mode);
    EXPECT_EQ(quadrell::MeasLineXYZ4913_Ver2[4000][2], c.calibre ? 1.0 : 2.0);
  }
}

}  // namespace
