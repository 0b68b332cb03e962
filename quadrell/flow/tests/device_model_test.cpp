#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "device_model.h"
#include "flow_fixture.h"
#include "grid_interp.h"
#include "lutcore/grid17.h"
#include "result_codes.h"

namespace {

using flowtest::rows;
using flowtest::Table;

const quadrell::Log kSilent = quadrell::Log::silent();

struct DeviceModelTest : testing::Test {
  Table reference = flowtest::grid_table(flowtest::reference_display());
  Table target = flowtest::grid_table(flowtest::target_display());
  std::unique_ptr<quadrell::ChainScratch> scratch = std::make_unique<quadrell::ChainScratch>();

  // The model of `meas` by the Ver2 chain over the reference.
  Table expand(const Table& meas, quadrell::Chain chain = quadrell::Chain::kVer2) {
    Table model(3 * lutcore::kNodes, -99.0);
    quadrell::expand_model(kSilent, chain, {rows(reference), rows(meas), rows(target)}, *scratch,
                           rows(model));
    return model;
  }
};

TEST_F(DeviceModelTest, MeasurementsThatDifferFromBase3DByAnOffsetGiveBase3DPlusTheOffset) {
  // The delta maps cancel the interpolation error exactly; with offset 0 the measurements
  // equal Base3D at the 125 nodes and the model equals Base3D at all 4913.
  for (const double offset : {0.0, 0.75, -0.15}) {
    Table meas = flowtest::test_colours(flowtest::reference_display());
    for (double& v : meas) v += offset;
    const Table model = expand(meas);
    for (int n = 0; n < lutcore::kNodes; ++n) {
      for (int c = 0; c < 3; ++c) {
        ASSERT_NEAR(model[3 * n + c], reference[3 * n + c] + offset, 1e-9)
            << "offset " << offset << " node " << n;
      }
    }
  }
}

TEST_F(DeviceModelTest, MeasuredNodesPassThroughAndOtherNodesFollowTheReferenceShape) {
  const Table meas = flowtest::test_colours(flowtest::measured_display());
  const Table model = expand(meas);
  for (int e = 0; e < lutcore::kTestColours; ++e) {
    const int n = lutcore::test_colour_node(e);
    for (int c = 0; c < 3; ++c) {
      ASSERT_NEAR(model[3 * n + c], meas[3 * e + c], 1e-9) << "entry " << e;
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
    model_error += std::pow(model[3 * n + 1] - truth[3 * n + 1], 2);
    plain_error += std::pow(plain[n][1] - truth[3 * n + 1], 2);
  }
  EXPECT_LT(model_error, 0.1 * plain_error);
}

TEST_F(DeviceModelTest, NegativeModelValuesAreKeptByVer2AndClearedByCalibReAndNewBase3D) {
  // All-black measurements against a convex reference: interpolation overestimates the
  // reference, so measurements minus the delta map go negative between the nodes.
  const Table meas(3 * lutcore::kTestColours, 0.0);
  const Table ver2 = expand(meas);
  EXPECT_LT(*std::min_element(ver2.begin(), ver2.end()), 0.0);
  const Table calibre = expand(meas, quadrell::Chain::kCalibRe);
  EXPECT_GE(*std::min_element(calibre.begin(), calibre.end()), 0.0);
  Table new_base3d(3 * lutcore::kNodes, -99.0);
  quadrell::build_NewBase3D(kSilent, rows(ver2), rows(new_base3d));
  EXPECT_GE(*std::min_element(new_base3d.begin(), new_base3d.end()), 0.0);
  for (int i = 0; i < 3 * lutcore::kNodes; ++i) {
    ASSERT_EQ(new_base3d[i], std::max(ver2[i], 0.0)) << i;
  }
}

TEST_F(DeviceModelTest, RetryPredictionReadsTheCurrentLutAndScalesToTheReMeasuredWhite) {
  const Table native = expand(flowtest::test_colours(flowtest::measured_display()));
  Table remeas = flowtest::test_colours(flowtest::measured_display());
  remeas[3 * 124 + 1] = 90.0;
  flowtest::Lut lut = flowtest::identity_lut();
  lut[3 * 5] = 128;  // node 5 reads half-way to node (1, 0, 5) on red
  Table predicted(3 * lutcore::kNodes);
  ASSERT_EQ(quadrell::predict_retry_reference(kSilent, rows(native), rows(lut), rows(remeas),
                                              rows(predicted)),
            quadrell::kOk);
  // Every node scaled by one factor, the white to the re-measured white.
  const double ratio = 90.0 / native[3 * 4912 + 1];
  const int n5 = 5, n_up = lutcore::node_index(1, 0, 5);
  EXPECT_NEAR(predicted[3 * 100], native[3 * 100] * ratio, 1e-12);
  EXPECT_NEAR(predicted[3 * n5], (native[3 * n5] + native[3 * n_up]) / 2 * ratio, 1e-12);
  EXPECT_NEAR(predicted[3 * 4912 + 1], 90.0, 1e-9);

  // A first model that is black at white gives no white to scale by.
  const Table black = expand(Table(3 * lutcore::kTestColours, 0.0));
  quadrell::StringSink log;
  EXPECT_EQ(quadrell::predict_retry_reference(quadrell::Log(&log), rows(black),
                                              rows(flowtest::identity_lut()), rows(remeas),
                                              rows(predicted)),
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
  const Table calibre(3 * lutcore::kNodes, 1.0), new_new(3 * lutcore::kNodes, 2.0);
  for (const Case& c : cases) {
    EXPECT_EQ(quadrell::retry_uses_calibre_model(c.mode, c.sub_mode), c.calibre)
        << c.mode << "/" << c.sub_mode;
    const quadrell::ConstRows chosen =
        quadrell::choose_retry_model(kSilent, c.mode, c.sub_mode, rows(calibre), rows(new_new));
    EXPECT_EQ(chosen[4000][2], c.calibre ? 1.0 : 2.0);
  }
}

}  // namespace
