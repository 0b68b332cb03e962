#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "lutcore/grid17.h"
#include "record_fixture.h"
#include "vornade/vornade.h"

namespace {

using lutcore::node_index;
using vornade_test::DataFolder;
using vornade_test::FullRecord;

uint16_t q12(double v) { return static_cast<uint16_t>(v * 4096 + 0.5); }

class GenTarget : public testing::Test {
 protected:
  void SetUp() override {
    record.data_folder = dat.folder();
    record.p.data_folder = record.data_folder.data();
  }
  // Custom space code 20: sRGB primaries, D65 white, 100 cd/m2.
  void srgb_request() {
    const double x[4] = {0.64, 0.30, 0.15, 0.3127}, y[4] = {0.33, 0.60, 0.06, 0.3290};
    for (int i = 0; i < 4; ++i) record.p.prim_x[i] = q12(x[i]), record.p.prim_y[i] = q12(y[i]);
    record.p.space_code = 20;
    record.p.target_luminance = 100;
  }
  // Base3D of a display with the given corner chromaticities (white 1 cd/m2 at each corner).
  void base3d(const double corners[4][2]) {
    std::string text;
    const int nodes[4] = {node_index(16, 0, 0), node_index(0, 16, 0), node_index(0, 0, 16), 4912};
    for (int n = 0; n < 4913; ++n) {
      double xyz[3] = {0.1, 0.1, 0.1};
      for (int c = 0; c < 4; ++c) {
        if (nodes[c] == n) {
          xyz[0] = corners[c][0] / corners[c][1];
          xyz[1] = 1.0;
          xyz[2] = (1 - corners[c][0] - corners[c][1]) / corners[c][1];
        }
      }
      char line[96];
      std::snprintf(line, sizeof line, "%.6f,%.6f,%.6f\n", xyz[0], xyz[1], xyz[2]);
      text += line;
    }
    dat.write("base3d.csv", text);
    dat.settings({{1, "base3d.csv"}});
  }
  DataFolder dat;
  FullRecord record;
};

TEST_F(GenTarget, StandardSpacesAndTheirFailureCodes) {
  testing::internal::CaptureStdout();
  record.p.space_code = 14;
  EXPECT_EQ(CM_GenTarget(&record.p), -144);  // no settings file
  dat.settings({{5, "t4.csv"}, {19, "e4.csv"}});
  EXPECT_EQ(CM_GenTarget(&record.p), -164);
  dat.xyz_file("t4.csv", 4913, 1.0);
  EXPECT_EQ(CM_GenTarget(&record.p), -174);
  dat.xyz_file("e4.csv", 69, 2.0, "3,");
  EXPECT_EQ(CM_GenTarget(&record.p), 0);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(record.targets()[4912][1], vornade_test::xyz_value(4912, 1, 1.0));
  EXPECT_EQ(record.evals()[68][2], vornade_test::xyz_value(68, 2, 2.0));
}

TEST_F(GenTarget, Code17ScalesBothTablesByLuminanceOver600) {
  dat.settings({{23, "t7.csv"}, {26, "e7.csv"}});
  dat.xyz_file("t7.csv", 4913, 1.0);
  dat.xyz_file("e7.csv", 69, 2.0, "3,");
  record.p.space_code = 17;
  for (int luminance : {600, 300}) {
    record.p.target_luminance = static_cast<uint16_t>(luminance);
    testing::internal::CaptureStdout();
    ASSERT_EQ(CM_GenTarget(&record.p), 0);
    testing::internal::GetCapturedStdout();
    const double f = luminance / 600.0;
    EXPECT_DOUBLE_EQ(record.targets()[4000][0], f * vornade_test::xyz_value(4000, 0, 1.0));
    EXPECT_DOUBLE_EQ(record.evals()[10][2], f * vornade_test::xyz_value(10, 2, 2.0));
  }
}

TEST_F(GenTarget, CustomTargetsFollowTheToneCurveAndWhite) {
  srgb_request();  // no settings file: the primaries stay as requested
  ASSERT_EQ(CM_GenTarget(&record.p), 0);
  const double xw = q12(0.3127) / 4096.0, yw = q12(0.3290) / 4096.0;
  const double* white = record.targets()[4912];
  EXPECT_NEAR(white[0], xw * 100 / yw, 1e-9);
  EXPECT_NEAR(white[1], 100.0, 1e-9);
  EXPECT_NEAR(white[2], (1 - xw - yw) * 100 / yw, 1e-9);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(record.evals()[68][c], white[c]);
    EXPECT_EQ(record.evals()[60][c], 0.0);
  }
  // Grey level 8 is white times (8/16)^2.2; the evaluation set holds the same colour.
  const double* grey = record.targets()[node_index(8, 8, 8)];
  EXPECT_NEAR(grey[1], 100.0 * std::pow(0.5, 2.2), 1e-9);
  EXPECT_EQ(record.evals()[64][1], grey[1]);
  // Pure red at full drive has the requested red chromaticity.
  const double* red = record.targets()[node_index(16, 0, 0)];
  EXPECT_NEAR(red[0] / (red[0] + red[1] + red[2]), q12(0.64) / 4096.0, 1e-12);
  record.p.space_code = 0;  // code 0 takes the same path
  std::fill(record.target3d.begin(), record.target3d.end(), 0.0);
  ASSERT_EQ(CM_GenTarget(&record.p), 0);
  EXPECT_NEAR(record.targets()[4912][1], 100.0, 1e-9);
}

TEST_F(GenTarget, PrimariesMustSurroundTheWhite) {
  srgb_request();
  record.p.prim_x[0] = static_cast<uint16_t>(record.p.prim_x[3] + 9);
  EXPECT_EQ(CM_GenTarget(&record.p), -182);
  record.p.prim_x[0] = static_cast<uint16_t>(record.p.prim_x[3] + 10);
  EXPECT_EQ(CM_GenTarget(&record.p), 0);
  // Arranged around the white, yet all on one line: no primaries matrix.
  const uint16_t line[4][2] = {{3000, 3000}, {2000, 2000}, {1000, 1000}, {1500, 1500}};
  for (int i = 0; i < 4; ++i) record.p.prim_x[i] = line[i][0], record.p.prim_y[i] = line[i][1];
  EXPECT_EQ(CM_GenTarget(&record.p), -182);
}

TEST_F(GenTarget, RequestedPrimariesArePulledIntoTheDisplayGamut) {
  const double display[4][2] = {{0.66, 0.32}, {0.28, 0.64}, {0.155, 0.07}, {0.31, 0.33}};
  base3d(display);
  srgb_request();
  // Red requested far outside the display's red corner, green and blue inside.
  record.p.prim_x[0] = q12(0.72), record.p.prim_y[0] = q12(0.27);
  ASSERT_EQ(CM_GenTarget(&record.p), 0);
  const double* red = record.targets()[node_index(16, 0, 0)];
  const double sum = red[0] + red[1] + red[2];
  const double x = red[0] / sum, y = red[1] / sum;
  // The clipped red lies on the display's blue-red edge and on the line white -> request.
  const auto side = [](double ax, double ay, double bx, double by, double px, double py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
  };
  EXPECT_NEAR(side(0.155, 0.07, 0.66, 0.32, x, y), 0.0, 2e-4);
  EXPECT_NEAR(side(0.31, 0.33, 0.72, 0.27, x, y), 0.0, 2e-4);
  EXPECT_LT(x, 0.66);
  // Green stays where it was asked for.
  const double* green = record.targets()[node_index(0, 16, 0)];
  EXPECT_NEAR(green[0] / (green[0] + green[1] + green[2]), q12(0.30) / 4096.0, 1e-12);
}

}  // namespace
