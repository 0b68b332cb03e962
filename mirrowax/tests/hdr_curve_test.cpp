/*
 * Checks the 1024-row tone curves for PQ, HLG and no HDR, along with the knee smoothing and the
 * power table. Expected curve values come from formulas written out here, while knee positions are
 * taken from pq_encode and hlg_oetf, which the first test pins to published figures. Tests of
 * whole curves go through curve(), which generates the rows, checks the return code and has
 * column() reduce them to one channel.
 */
#include "hdr_curve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mirrowax {
namespace {

// Reference forms of the two standards, written from their rational constants.
double pq_luminance(double signal) {  // cd/m2
  const double m1 = 2610.0 / 16384, m2 = 2523.0 / 4096 * 128;
  const double c1 = 3424.0 / 4096, c2 = 2413.0 / 4096 * 32, c3 = 2392.0 / 4096 * 32;
  const double p = std::pow(signal, 1 / m2);
  // Below c1 the difference would be negative, and pow of a negative base with a fractional
  // exponent is NaN; the clamp makes signal 0 give luminance 0.
  return 10000 * std::pow(std::max(p - c1, 0.0) / (c2 - c3 * p), 1 / m1);
}

// b and c are derived from a so that the two pieces meet: at signal 0.5 the square gives 0.25 / 3
// = 1/12, and the exponential gives (4a + b) / 12 = 1/12 as well.
double hlg_scene_light(double signal) {
  const double a = 0.17883277, b = 1 - 4 * a, c = 0.5 - a * std::log(4 * a);
  return signal <= 0.5 ? signal * signal / 3 : (std::exp((signal - c) / a) + b) / 12;
}

// Signal of row j: 1024 rows make 1023 steps, so row 1023 is exactly 1.
double s(int j) { return j / 1023.0; }

std::vector<double> column(const Rows& rows) {
  std::vector<double> out;
  for (const auto& row : rows) {
    EXPECT_EQ(row.size(), 3u);
    EXPECT_EQ(row[0], row[1]);
    EXPECT_EQ(row[0], row[2]);
    out.push_back(row[0]);
  }
  return out;
}

// EXPECT is used here and in column() because a failing ASSERT returns without a value, which does
// not compile in a function that returns one. A failure is recorded and the test goes on.
std::vector<double> curve(int type, double target, double clip, double gamma, int knee) {
  Rows rows;
  std::string message;
  EXPECT_EQ(Gen_HDR_HLG_PQ({type, target, clip, gamma, knee}, rows, message), 0) << message;
  EXPECT_EQ(rows.size(), 1024u);
  return column(rows);
}

TEST(HdrCurve, EncodingsMatchPublishedValues) {
  // SMPTE ST 2084 / ITU-R BT.2100 PQ signal of 100, 203, 1000 and 10000 cd/m2.
  EXPECT_NEAR(pq_encode(100 / 10000.0), 0.50808, 5e-6);
  EXPECT_NEAR(pq_encode(203 / 10000.0), 0.58069, 5e-6);
  EXPECT_NEAR(pq_encode(1000 / 10000.0), 0.75183, 5e-6);
  EXPECT_DOUBLE_EQ(pq_encode(1.0), 1.0);
  EXPECT_NEAR(pq_decode(0.75183) * 10000, 1000.0, 0.1);
  EXPECT_EQ(pq_decode(0.0), 0.0);
  // BT.2100 HLG: 0.5 at the breakpoint 1/12, 1 at full scene light, 75 % at 0.265.
  EXPECT_DOUBLE_EQ(hlg_oetf(1.0 / 12), 0.5);
  // The slope here is 3, so 1e-12 more light moves the signal by only about 3e-12; a larger
  // difference would be a jump between the two pieces.
  EXPECT_NEAR(hlg_oetf(1.0 / 12 + 1e-12), 0.5, 1e-9);  // continuous at the breakpoint
  EXPECT_NEAR(hlg_oetf(1.0), 1.0, 1e-8);
  EXPECT_NEAR(hlg_oetf(0.26496), 0.75, 1e-5);
  EXPECT_NEAR(hlg::c(), 0.559910729529562, 1e-15);
}

TEST(HdrCurve, RefusesBadSettings) {
  struct Case {
    HdrCurveSettings settings;
    int code;
    std::string message;
  };
  // The rows also fix the order of the checks: type 2 with a bad target and clip still gives -2,
  // and a bad target with a bad clip gives -3.
  const Case cases[] = {
      {{2, 100, 0, 1.2, 0},
       -2,
       "ERROR: HLG(0), PQ(1), 設定しない(-1)のいずれかを設定してください(2)\n"},
      {{2, -1, -1, 1.2, 0},
       -2,
       "ERROR: HLG(0), PQ(1), 設定しない(-1)のいずれかを設定してください(2)\n"},
      {{1, -1, -1, 1.2, 0}, -3, "ERROR: 目標輝度を設定してください\n"},
      {{0, NAN, 0, 1.2, 0}, -3, "ERROR: 目標輝度を設定してください\n"},
      {{1, 100, -5, 1.2, 0}, -4, "ERROR: クリップ輝度を設定してください\n"},
      {{1, 100, INFINITY, 1.2, 0}, -4, "ERROR: クリップ輝度を設定してください\n"},
      {{0, 100, 0, 0.0, 0}, -5, "ERROR: HLGのガンマ(0.00)は0より大きい値を設定してください\n"},
  };
  for (const Case& c : cases) {
    Rows rows;
    // The preset text shows that the message is replaced, not appended to.
    std::string message = "stale";
    EXPECT_EQ(Gen_HDR_HLG_PQ(c.settings, rows, message), c.code);
    EXPECT_EQ(message, c.message);
  }
}

TEST(HdrCurve, NoHdrIsTheIdentityWithoutReEncoding) {
  // Nothing else is checked or used without an HDR type.
  const std::vector<double> v = curve(-1, -7, -7, 0, 1);
  for (int j = 0; j < 1024; ++j) ASSERT_EQ(v[j], s(j));
}

TEST(HdrCurve, PqClipsAtTheClipLuminance) {
  const std::vector<double> v = curve(1, 100, 1000, 1.2, 0);
  // The clip of 1000 cd/m2 is 0.1 of the PQ range of 10000, so rows from 770 up (0.7518 * 1023 =
  // 769.1) must be exactly 1.
  const double knee = pq_encode(0.1);
  EXPECT_NEAR(knee, 0.7518, 1e-4);
  EXPECT_EQ(v[0], 0.0);
  for (int j = 0; j < 1024; ++j) {
    if (s(j) >= knee) {
      ASSERT_EQ(v[j], 1.0) << j;
    } else {
      const double light = pq_luminance(s(j)) / 1000;
      // The 2.2 re-encoding is read from a 4096-point table: loose near black only.
      const double tolerance = light > 1e-3 ? 2e-4 : 1e-2;
      ASSERT_NEAR(v[j], std::pow(light, 1 / 2.2), tolerance) << j;
    }
  }
}

TEST(HdrCurve, PqWithoutClipUsesTheFullRangeAndHasNoKnee) {
  const std::vector<double> plain = curve(1, 100, 0, 1.2, 0);
  EXPECT_EQ(curve(1, 100, 0, 1.2, 1), plain);  // knee at 1: nothing to smooth
  EXPECT_EQ(plain[1023], 1.0);
  EXPECT_NEAR(plain[700], std::pow(pq_luminance(s(700)) / 10000, 1 / 2.2), 2e-4);
}

// A clip of 0 means no limit, even with a target of 100: full scene light still lands on 1 and
// nothing is divided by the target. The expected value is scene light to the power 1.2, then the
// 2.2 re-encoding.
TEST(HdrCurve, HlgFollowsTheInverseOetfToTheGamma) {
  const std::vector<double> v = curve(0, 100, 0, 1.2, 1);
  EXPECT_EQ(v[0], 0.0);
  EXPECT_NEAR(v[1023], 1.0, 1e-6);
  for (int j = 100; j < 1024; j += 50) {
    EXPECT_NEAR(v[j], std::pow(std::pow(hlg_scene_light(s(j)), 1.2), 1 / 2.2), 1e-3) << j;
  }
}

TEST(HdrCurve, HlgLimitIsTheClipAboveOneElseTheTarget) {
  struct Case {
    double target, clip, limit;
  };
  // A clip of 1 or 0.5 is not above one, so the target of 300 takes over. That limit is reached at
  // scene light 0.3^(1 / 1.2) = 0.367, signal 0.813. The margin of 1e-3 around the knee is about
  // one row, which keeps rounding at the corner out of the test.
  for (const Case& c : {Case{300, 1, 300}, Case{300, 0.5, 300}, Case{300, 500, 500}}) {
    const std::vector<double> v = curve(0, c.target, c.clip, 1.2, 0);
    // Light reaches the limit where the scene light is (limit / 1000)^(1 / gamma).
    const double knee = hlg_oetf(std::pow(c.limit / 1000, 1 / 1.2));
    for (int j = 0; j < 1024; ++j) {
      if (s(j) > knee + 1e-3) {
        ASSERT_EQ(v[j], 1.0) << c.clip << " " << j;
      }
      if (s(j) < knee - 1e-3) {
        ASSERT_LT(v[j], 1.0) << c.clip << " " << j;
      }
    }
    const int mid = static_cast<int>(knee * 1023 / 2);
    EXPECT_NEAR(v[mid], std::pow(std::pow(hlg_scene_light(s(mid)), 1.2) * 1000 / c.limit, 1 / 2.2),
                1e-3);
  }
}

TEST(HdrCurve, KneeSmoothingStaysInRangeContinuousAndLocal) {
  const double knee = pq_encode(0.1);
  const std::vector<double> sharp = curve(1, 100, 1000, 1.2, 0);
  const std::vector<double> smooth = curve(1, 100, 1000, 1.2, 1);
  double largest_step = 0.0;
  for (int j = 0; j < 1024; ++j) {
    ASSERT_GE(smooth[j], 0.0);
    ASSERT_LE(smooth[j], 1.0);
    // Smoothing may touch only signals from 0.9 to 1.1 times the knee, here rows 693 to 846.
    // Outside that window the values must be bit for bit those of the sharp curve.
    if (s(j) <= 0.9 * knee || s(j) > 1.1 * knee) {
      ASSERT_EQ(smooth[j], sharp[j]) << j;
    }
    if (j > 0) largest_step = std::max(largest_step, std::abs(smooth[j] - smooth[j - 1]));
  }
  EXPECT_LT(largest_step, 0.01);
  const int at_knee = static_cast<int>(std::ceil(knee * 1023));
  EXPECT_EQ(sharp[at_knee], 1.0);
  EXPECT_LT(smooth[at_knee], 0.999);  // the corner is rounded off
}

TEST(SmoothKnee, LeavesTheCurveAloneWhenTheWindowDoesNotFit) {
  const std::vector<double> grid = signal_grid();
  std::vector<double> wild(grid.size());
  for (size_t i = 0; i < wild.size(); ++i) wild[i] = 3.0 * grid[i] - 1.0;  // -1 .. 2
  // The window needs a knee above 0 and an upper end within the signal range: 0.95 already fails,
  // since 1.1 * 0.95 = 1.045.
  for (double knee : {0.0, -0.2, 0.95, 1.0}) {
    std::vector<double> out;
    SmoothKnee(knee, grid, wild, out);
    EXPECT_EQ(out, wild) << knee;  // not even limited to 0..1
  }
  // A knee too close to 0 for the grid: no NaN, the curve limited to 0..1.
  for (double knee : {1e-9, 1.0 / 1023, 0.004}) {
    std::vector<double> out;
    SmoothKnee(knee, grid, wild, out);
    // The window shrinks with the knee, to a width of 2e-10 at 1e-9. A NaN would fail this check
    // too, because both comparisons are false for it.
    for (double v : out) ASSERT_TRUE(v >= 0.0 && v <= 1.0) << knee;
  }
}

TEST(PowerCurve, FillsTheTable) {
  std::vector<double> x, y;
  PowerCurve(1.0, 2.2, x, y);
  ASSERT_EQ(x.size(), 4096u);
  ASSERT_EQ(y.size(), 4096u);
  EXPECT_EQ(x[4095], 1.0);
  EXPECT_EQ(y[4095], 1.0);
  EXPECT_DOUBLE_EQ(y[2048], std::pow(2048 / 4095.0, 1 / 2.2));
}

}  // namespace
}  // namespace mirrowax
