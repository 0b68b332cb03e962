#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "flow_fixture.h"
#include "flow_tables.h"
#include "lutcore/grid17.h"
#include "lutcore/lut_image.h"
#include "output_stage.h"
#include "result_codes.h"
#include "tables.h"

namespace {

using flowtest::Lut;
using flowtest::rows;

int node33(int i, int j, int k) { return (i * 33 + j) * 33 + k; }

void set_result(double (*table)[3], int r, int g, int b, double v0, double v1, double v2) {
  double* at = table[node33(2 * r, 2 * g, 2 * b)];
  at[0] = v0;
  at[1] = v1;
  at[2] = v2;
}

void expect_codes(int node, int r, int g, int b) {
  EXPECT_EQ(quadrell::lut3d17x17x17[node][0], r) << "node " << node;
  EXPECT_EQ(quadrell::lut3d17x17x17[node][1], g) << "node " << node;
  EXPECT_EQ(quadrell::lut3d17x17x17[node][2], b) << "node " << node;
}

TEST(SearchResult, ConvertsEightBitValuesToCodesFromTheTableCmpModeSelects) {
  {
    flowtest::CapturedLog quiet;
    quadrell::prefill_search_output(false, nullptr);
  }
  set_result(quadrell::OutCLUT_first, 3, 4, 5, 255.0, 128.0, 0.0);
  set_result(quadrell::OutCLUT_first, 6, 0, 0, 300.0, -5.0, NAN);
  set_result(quadrell::OutCLUT_second, 3, 4, 5, 16.0, 32.0, 64.0);
  {
    flowtest::CapturedLog quiet;
    ASSERT_EQ(quadrell::read_search_result(0), quadrell::kOk);
  }
  expect_codes(lutcore::node_index(3, 4, 5), 4095, 2056, 0);
  expect_codes(lutcore::node_index(6, 0, 0), 4095, 0, 0);
  // Nodes the search left keep the pre-filled start codes, not their identity codes.
  expect_codes(1, 0, 0, 257);
  expect_codes(8, 0, 0, 2056);
  expect_codes(16, 0, 0, 4095);
  {
    flowtest::CapturedLog quiet;
    ASSERT_EQ(quadrell::read_search_result(2), quadrell::kOk);
  }
  expect_codes(lutcore::node_index(3, 4, 5), 257, 514, 1028);
}

TEST(SearchResult, RetryPrefillStartsFromTheCurrentLutOnEveryThirtyThreeNode) {
  Lut current = flowtest::identity_lut();
  current[3 * 1] = 1000;  // node (0, 0, 1), red
  flowtest::CapturedLog quiet;
  quadrell::prefill_search_output(true, rows(current));
  EXPECT_EQ(quadrell::buf_LUT3D17Ini[1][0], 1000.0);
  for (int k : {2, 3}) EXPECT_EQ(quadrell::OutCLUT_second[node33(0, 0, k)][0], 62.5);
  EXPECT_EQ(quadrell::OutCLUT_first[node33(32, 32, 32)][1], 255.0);  // 4095/16 limited
}

TEST(SearchResult, UnknownCmpModeFailsWithoutReadingEitherTable) {
  quadrell::lut3d17x17x17[7][0] = 1234;
  for (int mode : {1, 3, -1}) {
    flowtest::CapturedLog log;
    EXPECT_EQ(quadrell::read_search_result(mode), quadrell::kCmpModeError);
    EXPECT_EQ(log.text(), "CMP mode setting error\n");
    EXPECT_EQ(quadrell::lut3d17x17x17[7][0], 1234);
  }
}

// lut3d17x17x17 := identity codes everywhere, then the deviations given.
void identity_with(std::initializer_list<std::pair<int, std::array<int, 3>>> nodes) {
  const Lut id = flowtest::identity_lut();
  std::memcpy(quadrell::lut3d17x17x17, id.data(), sizeof quadrell::lut3d17x17x17);
  for (const auto& [node, codes] : nodes) {
    for (int c = 0; c < 3; ++c) quadrell::lut3d17x17x17[node][c] = static_cast<uint16_t>(codes[c]);
  }
}

TEST(PostProcessing, GreyBandOf113NodesIsSetToIdentity) {
  int band = 0;
  std::mt19937 gen(3);
  std::uniform_int_distribution<int> code(0, 4095);
  for (int n = 0; n < lutcore::kNodes; ++n) {
    band += quadrell::in_grey_band(n) ? 1 : 0;
    for (int c = 0; c < 3; ++c) quadrell::lut3d17x17x17[n][c] = static_cast<uint16_t>(code(gen));
  }
  EXPECT_EQ(band, 113);
  EXPECT_TRUE(quadrell::in_grey_band(lutcore::node_index(5, 6, 6)));
  EXPECT_FALSE(quadrell::in_grey_band(lutcore::node_index(5, 7, 6)));
  quadrell::PostProc_GreyAxis();
  quadrell::PostProc_NearGrey(0.3);
  const Lut id = flowtest::identity_lut();
  for (int n = 0; n < lutcore::kNodes; ++n) {
    if (!quadrell::in_grey_band(n)) continue;
    for (int c = 0; c < 3; ++c) ASSERT_EQ(quadrell::lut3d17x17x17[n][c], id[3 * n + c]) << n;
  }
}

TEST(PostProcessing, NearGreyAttenuatesDeviationsByTheirSize) {
  const int once = lutcore::node_index(0, 0, 2);   // next to grey node 1 only; identity (0, 0, 512)
  const int band = lutcore::node_index(1, 0, 0);   // in the grey band; identity (256, 0, 0)
  const int far = lutcore::node_index(16, 0, 0);   // next to no grey node
  struct Case {
    const char* label;
    double th_cutoff;
    int node;
    std::array<int, 3> codes;
    std::array<int, 3> want;
  };
  const Case cases[] = {
      {"below 8 codes unchanged", 0.5, once, {7, 0, 507}, {7, 0, 507}},
      {"on the slope: factor 0.75", 0.5, once, {12, 0, 512}, {9, 0, 512}},
      {"beyond 8/th_cutoff: factor th_cutoff", 0.5, once, {0, 0, 492}, {0, 0, 502}},
      {"largest channel sets the factor", 0.5, once, {20, 4, 512}, {10, 2, 512}},
      {"grey-band node back at identity", 0.5, band, {268, 40, 0}, {256, 0, 0}},
      {"th_cutoff 0: every deviation removed", 0.0, once, {3, 0, 600}, {0, 0, 512}},
      {"th_cutoff 1: nothing changes", 1.0, once, {300, 0, 900}, {300, 0, 900}},
      {"far from grey: untouched", 0.1, far, {3000, 900, 800}, {3000, 900, 800}},
  };
  for (const Case& c : cases) {
    identity_with({{c.node, c.codes}});
    quadrell::PostProc_GreyAxis();
    quadrell::PostProc_NearGrey(c.th_cutoff);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(quadrell::lut3d17x17x17[c.node][k], c.want[k]) << c.label;
  }
}

TEST(PostProcessing, CutoffOneLeavesEveryNodeButTheGreyBand) {
  std::mt19937 gen(5);
  std::uniform_int_distribution<int> code(0, 4095);
  for (auto& node : quadrell::lut3d17x17x17) {
    for (auto& v : node) v = static_cast<uint16_t>(code(gen));
  }
  Lut before(&quadrell::lut3d17x17x17[0][0], &quadrell::lut3d17x17x17[0][0] + 3 * lutcore::kNodes);
  quadrell::PostProc_GreyAxis();
  quadrell::PostProc_NearGrey(1.0);
  for (int n = 0; n < lutcore::kNodes; ++n) {
    if (quadrell::in_grey_band(n)) continue;
    for (int c = 0; c < 3; ++c) ASSERT_EQ(quadrell::lut3d17x17x17[n][c], before[3 * n + c]) << n;
  }
}

TEST(Combination, RetryMovesTheCurrentLutByTheDifferenceOfTheReferenceAndTheFoundCodes) {
  Lut current = flowtest::identity_lut();
  const Lut id = current;
  std::memcpy(quadrell::lut3d17x17x17, current.data(), sizeof quadrell::lut3d17x17x17);
  std::memcpy(quadrell::lut_L0, current.data(), sizeof quadrell::lut_L0);
  // cur: the current LUT; reference: the codes of the targets (lut_L0); found: lut_L1.
  auto set = [&](int node, std::array<int, 3> cur, std::array<int, 3> reference, std::array<int, 3> found) {
    for (int c = 0; c < 3; ++c) {
      current[3 * node + c] = static_cast<uint16_t>(cur[c]);
      quadrell::lut_L0[node][c] = static_cast<uint16_t>(reference[c]);
      quadrell::lut3d17x17x17[node][c] = static_cast<uint16_t>(found[c]);
    }
  };
  // After an initial run the current LUT is the reference.
  set(10, {3000, 1500, 0}, {3000, 1500, 0}, {1800, 900, 0});      // 4200, 2100, 0: scaled by 4095/4200
  set(11, {100, 2000, 50}, {100, 2000, 50}, {400, 1900, 50});     // -200 -> 0; 2100; 50
  set(12, {1000, 1000, 1000}, {1000, 1000, 1000}, {900, 1100, 1000});
  // A LUT corrected before: the remaining error is reference - found, not cur - found.
  set(13, {1200, 1000, 1000}, {1000, 1000, 1000}, {950, 1000, 1000});
  {
    flowtest::CapturedLog quiet;
    quadrell::combine_pass_result(true, rows(current), 1.0);
  }
  const std::vector<std::array<double, 3>> want = {
      {4095, 2047, 0}, {0, 2100, 50}, {1100, 900, 1000}, {1250, 1000, 1000}};
  for (int i = 0; i < 4; ++i) {
    for (int c = 0; c < 3; ++c) EXPECT_EQ(quadrell::FinalLut[10 + i][c], want[i][c]) << 10 + i;
  }
  // Where the search found the reference codes again, the LUT stays as it is.
  EXPECT_EQ(quadrell::FinalLut[4000][1], id[3 * 4000 + 1]);
  EXPECT_EQ(quadrell::lut_L1[12][0], 900);

  // Half the correction with coef 0.5; an initial run takes the pass result as it is.
  {
    flowtest::CapturedLog quiet;
    quadrell::combine_pass_result(true, rows(current), 0.5);
  }
  EXPECT_EQ(quadrell::FinalLut[12][0], 1050.0);
  EXPECT_EQ(quadrell::FinalLut[13][0], 1225.0);
  {
    flowtest::CapturedLog quiet;
    quadrell::combine_pass_result(false, nullptr, 1.0);
  }
  EXPECT_EQ(quadrell::FinalLut[12][1], 1100.0);
  EXPECT_EQ(quadrell::lut_L0[12][1], 1100);
}

TEST(Output, RefCalAddsTheOffsetDifferencesAndPacksTheImage) {
  Lut current = flowtest::identity_lut();
  current[3 * 50] = 1234;
  Lut diff(3 * lutcore::kNodes, 32768);
  std::vector<uint8_t> image(lutcore::kImageBytes, 0xEE);
  {
    flowtest::CapturedLog quiet;
    quadrell::run_ref_cal(rows(current), rows(diff), image.data());
  }
  EXPECT_EQ(diff, current);  // out_3D held the differences and now holds the LUT
  std::vector<uint8_t> packed(lutcore::kImageBytes);
  lutcore::pack_lut_image(rows(current), packed.data());
  EXPECT_EQ(image, packed);

  // Differences beyond the code range are limited to 0..4095.
  diff.assign(3 * lutcore::kNodes, 32768);
  diff[3 * 50] = 32768 + 5000;
  diff[3 * 51 + 1] = 0;
  {
    flowtest::CapturedLog quiet;
    quadrell::run_ref_cal(rows(current), rows(diff), image.data());
  }
  EXPECT_EQ(diff[3 * 50], 4095);
  EXPECT_EQ(diff[3 * 51 + 1], 0);
  EXPECT_EQ(diff[3 * 52 + 2], current[3 * 52 + 2]);
}

}  // namespace
