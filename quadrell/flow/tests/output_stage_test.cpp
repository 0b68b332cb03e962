/*
 * Tests the stages that turn search results into the output LUT: conversion of 8-bit values to
 * 12-bit codes, treatment of nodes on and near the grey axis, combination with the current LUT on
 * a retry, and the run that only adds stored differences. The stages are called directly, on a few
 * chosen nodes or on random tables. A LUT is a flat array with three codes per 17^3 node, while
 * the search tables have 33^3 nodes, so 17-grid coordinates are doubled to address them.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "flow_fixture.h"
#include "lutcore/grid17.h"
#include "lutcore/lut_image.h"
#include "output_stage.h"
#include "result_codes.h"

namespace {

using flowtest::Lut;
using flowtest::rows;
using flowtest::Table;

const quadrell::Log kSilent = quadrell::Log::silent();

// The third coordinate runs fastest, as in the 17^3 tables. Node r of the 17 grid is node 2r here,
// so only even coordinates have a counterpart there.
int node33(int i, int j, int k) { return (i * 33 + j) * 33 + k; }

void set_result(double (*table)[3], int r, int g, int b, double v0, double v1, double v2) {
  double* at = table[node33(2 * r, 2 * g, 2 * b)];
  at[0] = v0;
  at[1] = v1;
  at[2] = v2;
}

void expect_codes(const Lut& lut, int node, int r, int g, int b) {
  EXPECT_EQ(lut[3 * node + 0], r) << "node " << node;
  EXPECT_EQ(lut[3 * node + 1], g) << "node " << node;
  EXPECT_EQ(lut[3 * node + 2], b) << "node " << node;
}

// Both result tables pre-filled from a start LUT.
std::unique_ptr<quadrell::SearchOutput> prefilled(bool retry, const Lut* current = nullptr) {
  // The prefill takes two steps: a start LUT on the 17 grid, then its spread over both 33^3
  // tables. An initial run passes no current LUT; a retry run starts from the one given.
  Table start(3 * lutcore::kNodes);
  quadrell::fill_start_lut(kSilent, retry, current ? rows(*current) : nullptr, rows(start));
  auto out = std::make_unique<quadrell::SearchOutput>();
  quadrell::prefill_search_output(rows(start), *out);
  return out;
}

// An 8-bit value v becomes v * 4095 / 255, rounded and limited to 0..4095: 128 gives 2055.5 and so
// 2056, 16 gives 256.9 and so 257. Values of 300 and -5 land on the limits, and a not-a-number
// must give 0. Mode 0 reads the first table and mode 2 the second, which is why the same node
// holds different values in the two.
TEST(SearchResult, ConvertsEightBitValuesToCodesFromTheTableCmpModeSelects) {
  const auto out = prefilled(false);
  set_result(out->first, 3, 4, 5, 255.0, 128.0, 0.0);
  set_result(out->first, 6, 0, 0, 300.0, -5.0, NAN);
  set_result(out->second, 3, 4, 5, 16.0, 32.0, 64.0);
  Lut lut(3 * lutcore::kNodes);
  ASSERT_EQ(quadrell::read_search_result(kSilent, 0, *out, rows(lut)), quadrell::kOk);
  expect_codes(lut, lutcore::node_index(3, 4, 5), 4095, 2056, 0);
  expect_codes(lut, lutcore::node_index(6, 0, 0), 4095, 0, 0);
  // Nodes the search left keep the pre-filled start codes, not their identity codes.
  expect_codes(lut, 1, 0, 0, 257);
  expect_codes(lut, 8, 0, 0, 2056);
  expect_codes(lut, 16, 0, 0, 4095);
  ASSERT_EQ(quadrell::read_search_result(kSilent, 2, *out, rows(lut)), quadrell::kOk);
  expect_codes(lut, lutcore::node_index(3, 4, 5), 257, 514, 1028);
}

// Code 1000 is 1000 / 16 = 62.5 on the 8-bit scale. Nodes 2 and 3 of the 33 grid both take it,
// since k / 2 is 1 for both; a midpoint between neighbours would give 31.25 at node 3.
TEST(SearchResult, RetryPrefillStartsFromTheCurrentLutOnEveryThirtyThreeNode) {
  Lut current = flowtest::identity_lut();
  current[3 * 1] = 1000;  // node (0, 0, 1), red
  const auto out = prefilled(true, &current);
  for (int k : {2, 3}) EXPECT_EQ(out->second[node33(0, 0, k)][0], 62.5);
  EXPECT_EQ(out->first[node33(32, 32, 32)][1], 255.0);  // 4095/16 limited
}

// Mode 1 lies between the two valid modes and must fail like the values outside them. The 1234
// fill shows that the output LUT stays unwritten on failure.
TEST(SearchResult, UnknownCmpModeFailsWithoutReadingEitherTable) {
  const auto out = prefilled(false);
  Lut lut(3 * lutcore::kNodes, 1234);
  for (int mode : {1, 3, -1}) {
    quadrell::StringSink log;
    EXPECT_EQ(quadrell::read_search_result(quadrell::Log(&log), mode, *out, rows(lut)),
              quadrell::kCmpModeError);
    EXPECT_EQ(log.text(), "CMP mode setting error\n");
    EXPECT_EQ(lut, Lut(3 * lutcore::kNodes, 1234));
  }
}

// Identity codes everywhere, then the deviations given.
Lut identity_with(std::initializer_list<std::pair<int, std::array<int, 3>>> nodes) {
  Lut lut = flowtest::identity_lut();
  for (const auto& [node, codes] : nodes) {
    for (int c = 0; c < 3; ++c) lut[3 * node + c] = static_cast<uint16_t>(codes[c]);
  }
  return lut;
}

// Both post-processing steps on `lut`, in place.
void post_process(Lut& lut, double th_cutoff) {
  // The grey-axis step writes to a separate table, which the near-grey step reads while it writes
  // back into the LUT. The order matters: the second step expects the grey band to be at identity
  // already.
  Table post(3 * lutcore::kNodes);
  quadrell::PostProc_GreyAxis(rows(lut), rows(post));
  quadrell::PostProc_NearGrey(rows(post), th_cutoff, rows(lut));
}

// The band holds the nodes whose coordinates differ by at most 1. That is 17 grey nodes plus, in
// each of the 16 cells along the diagonal, the 6 corners off it: 17 + 96 = 113. So (5, 6, 6)
// belongs to it and (5, 7, 6), with a spread of 2, does not.
TEST(PostProcessing, GreyBandOf113NodesIsSetToIdentity) {
  int band = 0;
  std::mt19937 gen(3);
  std::uniform_int_distribution<int> code(0, 4095);
  Lut lut(3 * lutcore::kNodes);
  for (int n = 0; n < lutcore::kNodes; ++n) {
    band += quadrell::in_grey_band(n) ? 1 : 0;
    for (int c = 0; c < 3; ++c) lut[3 * n + c] = static_cast<uint16_t>(code(gen));
  }
  EXPECT_EQ(band, 113);
  EXPECT_TRUE(quadrell::in_grey_band(lutcore::node_index(5, 6, 6)));
  EXPECT_FALSE(quadrell::in_grey_band(lutcore::node_index(5, 7, 6)));
  post_process(lut, 0.3);
  const Lut id = flowtest::identity_lut();
  for (int n = 0; n < lutcore::kNodes; ++n) {
    if (!quadrell::in_grey_band(n)) continue;
    for (int c = 0; c < 3; ++c) ASSERT_EQ(lut[3 * n + c], id[3 * n + c]) << n;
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
  // The largest absolute deviation from identity picks one factor for all three channels, which
  // keeps their ratio. Up to 8 codes the factor is 1, then it falls in a straight line to
  // th_cutoff at 8 / th_cutoff. With 0.5 that end is 16 codes, so 12 is halfway and gives 0.75: 12
  // becomes 9. A deviation of -20 is past the end and is halved: 492 becomes 502. A cutoff of 0
  // removes even a deviation of 3.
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
    Lut lut = identity_with({{c.node, c.codes}});
    post_process(lut, c.th_cutoff);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(lut[3 * c.node + k], c.want[k]) << c.label;
  }
}

// With a cutoff of 1 the factor is 1 at any deviation, so random codes must come through both
// steps unchanged, without loss from the trip through the table of doubles. The grey band is
// skipped because it is reset whatever the cutoff.
TEST(PostProcessing, CutoffOneLeavesEveryNodeButTheGreyBand) {
  std::mt19937 gen(5);
  std::uniform_int_distribution<int> code(0, 4095);
  Lut lut(3 * lutcore::kNodes);
  for (auto& v : lut) v = static_cast<uint16_t>(code(gen));
  const Lut before = lut;
  post_process(lut, 1.0);
  for (int n = 0; n < lutcore::kNodes; ++n) {
    if (quadrell::in_grey_band(n)) continue;
    for (int c = 0; c < 3; ++c) ASSERT_EQ(lut[3 * n + c], before[3 * n + c]) << n;
  }
}

TEST(Combination, RetryMovesTheCurrentLutByTheDifferenceOfTheReferenceAndTheFoundCodes) {
  Lut current = flowtest::identity_lut();
  const Lut id = current;
  Lut reference = current, found = current;
  // cur: the current LUT; reference: the codes of the targets (lut_L0); found: lut_L1.
  auto set = [&](int node, std::array<int, 3> cur, std::array<int, 3> ref, std::array<int, 3> pass) {
    for (int c = 0; c < 3; ++c) {
      current[3 * node + c] = static_cast<uint16_t>(cur[c]);
      reference[3 * node + c] = static_cast<uint16_t>(ref[c]);
      found[3 * node + c] = static_cast<uint16_t>(pass[c]);
    }
  };
  // After an initial run the current LUT is the reference.
  set(10, {3000, 1500, 0}, {3000, 1500, 0}, {1800, 900, 0});      // 4200, 2100, 0: scaled by 4095/4200
  set(11, {100, 2000, 50}, {100, 2000, 50}, {400, 1900, 50});     // -200 -> 0; 2100; 50
  set(12, {1000, 1000, 1000}, {1000, 1000, 1000}, {900, 1100, 1000});
  // A LUT corrected before: the remaining error is reference - found, not cur - found.
  set(13, {1200, 1000, 1000}, {1000, 1000, 1000}, {950, 1000, 1000});
  Table final_lut(3 * lutcore::kNodes);
  quadrell::combine_pass_result(kSilent, true, rows(current), rows(reference), rows(found), 1.0,
                                rows(final_lut));
  // A retry gives current + coef * (reference - found). Node 13 has 1200 + (1000 - 950) = 1250. A
  // channel above 4095 scales its whole node to keep the hue: in node 10, 2100 * 4095 / 4200 is
  // 2047.5, and the fraction is dropped. A negative result is just limited to 0, leaving the other
  // channels as they are.
  const std::vector<std::array<double, 3>> want = {
      {4095, 2047, 0}, {0, 2100, 50}, {1100, 900, 1000}, {1250, 1000, 1000}};
  for (int i = 0; i < 4; ++i) {
    for (int c = 0; c < 3; ++c) EXPECT_EQ(final_lut[3 * (10 + i) + c], want[i][c]) << 10 + i;
  }
  // Where the search found the reference codes again, the LUT stays as it is.
  EXPECT_EQ(final_lut[3 * 4000 + 1], id[3 * 4000 + 1]);

  // Half the correction with coef 0.5; an initial run takes the pass result as it is.
  quadrell::combine_pass_result(kSilent, true, rows(current), rows(reference), rows(found), 0.5,
                                rows(final_lut));
  EXPECT_EQ(final_lut[3 * 12], 1050.0);
  EXPECT_EQ(final_lut[3 * 13], 1225.0);
  quadrell::combine_pass_result(kSilent, false, nullptr, nullptr, rows(found), 1.0,
                                rows(final_lut));
  EXPECT_EQ(final_lut[3 * 12 + 1], 1100.0);
}

// A stored 32768 means a difference of 0, so the first run must return the current LUT. The image
// is filled with 0xEE beforehand and compared with one packed separately, so bytes left unwritten
// would show.
TEST(Output, RefCalAddsTheOffsetDifferencesAndPacksTheImage) {
  Lut current = flowtest::identity_lut();
  current[3 * 50] = 1234;
  Lut diff(3 * lutcore::kNodes, 32768);
  std::vector<uint8_t> image(lutcore::kImageBytes, 0xEE);
  Table final_lut(3 * lutcore::kNodes);
  quadrell::run_ref_cal(kSilent, rows(current), rows(diff), image.data(), rows(final_lut));
  EXPECT_EQ(diff, current);  // out_3D held the differences and now holds the LUT
  std::vector<uint8_t> packed(lutcore::kImageBytes);
  lutcore::pack_lut_image(rows(current), packed.data());
  EXPECT_EQ(image, packed);

  // Differences beyond the code range are limited to 0..4095.
  diff.assign(3 * lutcore::kNodes, 32768);
  // The table had to be refilled first, as the run before left LUT codes in it. Here +5000 exceeds
  // the top code and a stored 0 means -32768, while node 52 checks that the limits touch no other
  // node.
  diff[3 * 50] = 32768 + 5000;
  diff[3 * 51 + 1] = 0;
  quadrell::run_ref_cal(kSilent, rows(current), rows(diff), image.data(), rows(final_lut));
  EXPECT_EQ(diff[3 * 50], 4095);
  EXPECT_EQ(diff[3 * 51 + 1], 0);
  EXPECT_EQ(diff[3 * 52 + 2], current[3 * 52 + 2]);
}

}  // namespace
