// Whole runs of the search on tables sampled from a small display model.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "clc_trans.h"
#include "display_model.h"
#include "log.h"
#include "lutcore/grid17.h"

namespace quadrell::search {
namespace {

using testing::CodeOfPosition;
using testing::DisplayModel;

constexpr double kPrefill = -7.0;  // no search result is negative
// The refinement ends with a step of 1e-5 cell (under 0.001 code). The tristimulus lattice
// evaluates the start cell's patch, extended when the answer lies just past one of its faces,
// which costs up to about 0.015 code here. 0.05 code is still below one 12-bit output code
// (255/4095 = 0.062 on this scale), so a failure is an error that shows in the LUT.
constexpr double kCodeTolerance = 0.05;

// Known positions of the targets: an affine map of the node per axis, off the nodes, crossing
// cells and reaching into the last cell.
void KnownPosition(int n, double p[3]) {
  const auto l = lutcore::node_levels(n);
  p[0] = 0.93 * l.r + 0.6;
  p[1] = 0.90 * l.g + 0.3;
  p[2] = 0.80 * l.b + 2.5;
}

int Node33(int n) {
  const auto l = lutcore::node_levels(n);
  return ((2 * l.r) * kGrid33 + 2 * l.g) * kGrid33 + 2 * l.b;
}

bool IsSearchNode(int node33) {
  return (node33 / (kGrid33 * kGrid33)) % 2 == 0 && (node33 / kGrid33 % kGrid33) % 2 == 0 &&
         node33 % 2 == 0;
}

// The tables of one run, on the heap: the device model (InputTAB), the targets (InputMFP),
// the reference (RefBase3D) and both result tables.
struct RunTables {
  std::unique_ptr<double[][3]> device = std::make_unique<double[][3]>(kNodes);
  std::unique_ptr<double[][3]> targets = std::make_unique<double[][3]>(kNodes);
  std::unique_ptr<double[][3]> reference = std::make_unique<double[][3]>(kNodes);
  std::unique_ptr<SearchOutput> out = std::make_unique<SearchOutput>();

  SearchSetup Setup(int lab, int cmp_mode, double threshold, int nrm) const {
    SearchSetup setup;
    setup.strategy = lab != 0 ? Strategy::kLab : Strategy::kTristimulus;
    setup.two_passes = cmp_mode == 2;
    setup.threshold = threshold;
    setup.weighted_error = nrm != 0;
    setup.device = device.get();
    setup.targets = targets.get();
    setup.reference = reference.get();
    return setup;
  }

  // The device table (XYZ or Lab) and the reference from the model; the targets from the
  // model's table at the known positions.
  void LoadModel(bool lab) {
    testing::SampleModel(DisplayModel{}, lab, reference.get(), device.get());
    for (int n = 0; n < kNodes; ++n) {
      double p[3];
      KnownPosition(n, p);
      testing::TableAt(device.get(), p, targets[n]);
    }
  }

  void Prefill() {
    for (int n = 0; n < kNodes33; ++n)
      for (int c = 0; c < 3; ++c) out->first[n][c] = out->second[n][c] = kPrefill;
  }

  void Run(const SearchSetup& setup) { EXPECT_EQ(ClcTrans(setup, *out, Log::silent()), 0); }
};

void ExpectUntouched(const double (*out)[3], int node33, const char* which) {
  for (int c = 0; c < 3; ++c) ASSERT_EQ(out[node33][c], kPrefill) << which << " entry " << node33;
}

struct RunConfig {
  const char* name;
  int lab;
  int cmp_mode;
  double threshold;
  int nrm;
};

void PrintTo(const RunConfig& config, std::ostream* os) { *os << config.name; }

class KnownCodes : public ::testing::TestWithParam<RunConfig> {};

TEST_P(KnownCodes, AreFoundAgain) {
  const RunConfig& run = GetParam();
  RunTables t;
  t.LoadModel(run.lab != 0);
  t.Prefill();
  t.Run(t.Setup(run.lab, run.cmp_mode, run.threshold, run.nrm));

  const bool second_pass_always = run.cmp_mode == 2 && run.threshold == 0.0;
  for (int n = 0; n < kNodes; ++n) {
    const auto l = lutcore::node_levels(n);
    const int levels[3] = {l.r, l.g, l.b};
    double p[3];
    KnownPosition(n, p);
    const double* first = t.out->first[Node33(n)];
    const double* second = t.out->second[Node33(n)];
    for (int a = 0; a < 3; ++a) {
      ASSERT_NEAR(first[a], CodeOfPosition(p[a]), kCodeTolerance) << "node " << n << ", axis " << a;
      if (run.cmp_mode != 2) continue;
      if (second_pass_always)  // the targets table finds each target at its own node
        ASSERT_NEAR(second[a], CodeOfPosition(levels[a]), kCodeTolerance) << "node " << n;
      else  // the first pass met the threshold
        ASSERT_EQ(second[a], first[a]) << "node " << n;
    }
    if (run.cmp_mode != 2) ExpectUntouched(t.out->second, Node33(n), "second");
  }
  for (int m = 0; m < kNodes33; ++m) {
    if (IsSearchNode(m)) continue;
    ExpectUntouched(t.out->first, m, "first");
    ExpectUntouched(t.out->second, m, "second");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, KnownCodes,
    ::testing::Values(RunConfig{"Tristimulus", 0, 0, 0.0, 0}, RunConfig{"Lab", 1, 0, 0.0, 0},
                      RunConfig{"TristimulusWeighted", 0, 0, 0.0, 1},
                      RunConfig{"TristimulusFirstPassMeetsThreshold", 0, 2, 1.0, 0},
                      RunConfig{"LabFirstPassMeetsThreshold", 1, 2, 1.0, 0},
                      RunConfig{"TristimulusSecondPass", 0, 2, 0.0, 0},
                      RunConfig{"LabSecondPass", 1, 2, 0.0, 0}),
    [](const ::testing::TestParamInfo<RunConfig>& config) { return std::string(config.param.name); });

TEST(ClcTrans, TargetsOutsideTheGamutGiveCodesInRange) {
  const DisplayModel panel;
  // Targets of a display with purer primaries, a third brighter and a black below the panel's,
  // and every 97th target far off every primary.
  DisplayModel wider;
  const double wider_primaries[3][3] = {{85.0, 24.0, 20.0}, {30.0, 160.0, 5.0}, {0.0, 10.0, 255.0}};
  std::memcpy(wider.primaries, wider_primaries, sizeof wider_primaries);
  for (double& b : wider.black) b = -1.0;
  const double full[3] = {1.0, 1.0, 1.0};
  double white[3];
  panel.Xyz(full, white);

  const struct {
    int lab, nrm;
  } runs[] = {{0, 0}, {1, 0}, {1, 1}};
  for (const auto& run : runs) {
    RunTables t;
    testing::SampleModel(panel, run.lab != 0, t.reference.get(), t.device.get());
    for (int n = 0; n < kNodes; ++n) {
      const auto l = lutcore::node_levels(n);
      const double drive[3] = {l.r / 16.0, l.g / 16.0, l.b / 16.0};
      double xyz[3];
      wider.Xyz(drive, xyz);
      for (double& v : xyz) v *= 1.3;
      if (n % 97 == 0) {
        xyz[0] = 900.0;
        xyz[1] = -40.0;
        xyz[2] = 0.0;
      }
      if (run.lab)
        testing::StoredLab(xyz, white, t.targets[n]);
      else
        std::memcpy(t.targets[n], xyz, sizeof xyz);
    }
    t.Prefill();
    t.Run(t.Setup(run.lab, 2, 0.0, run.nrm));
    for (int n = 0; n < kNodes; ++n) {
      for (const double(*out)[3] : {t.out->first, t.out->second}) {
        for (int c = 0; c < 3; ++c) {
          const double v = out[Node33(n)][c];
          ASSERT_TRUE(v >= 0.0 && v <= 255.0)
              << "LAB " << run.lab << ", NRM " << run.nrm << ", node " << n << ": " << v;
        }
      }
    }
  }
}

TEST(ClcTrans, RepeatsExactlyAndAllocatesNothing) {
  RunTables t;
  auto run = [&t](int lab) {
    t.LoadModel(lab != 0);
    t.Prefill();
    const SearchSetup setup = t.Setup(lab, 2, 0.0, 0);
    const long before = testing::AllocationCount();
    t.Run(setup);
    EXPECT_EQ(testing::AllocationCount(), before) << "LAB " << lab;
  };
  auto snapshot = [&t] {
    std::vector<double> all(t.out->first[0], t.out->first[0] + 3 * kNodes33);
    all.insert(all.end(), t.out->second[0], t.out->second[0] + 3 * kNodes33);
    return all;
  };
  run(1);
  const std::vector<double> lab_run = snapshot();
  run(0);  // a tristimulus run in between leaves nothing behind
  run(1);
  EXPECT_EQ(snapshot(), lab_run);
}

TEST(ClcTrans, PointsWithASingularMatrixKeepThePrefill) {
  RunTables t;
  for (int n = 0; n < kNodes; ++n)
    for (int c = 0; c < 3; ++c) t.device[n][c] = t.reference[n][c] = t.targets[n][c] = 4.0;
  t.Prefill();
  t.Run(t.Setup(1, 2, 0.0, 0));
  for (int m = 0; m < kNodes33; ++m) {
    ExpectUntouched(t.out->first, m, "first");
    ExpectUntouched(t.out->second, m, "second");
  }
}

TEST(ClcTrans, ProgressShowsEveryPointOverTheLastOne) {
  RunTables t;
  t.LoadModel(false);
  t.Prefill();
  StringSink sink;
  EXPECT_EQ(ClcTrans(t.Setup(0, 0, 0.0, 0), *t.out, Log(&sink)), 0);
  const std::string& text = sink.text();

  const std::string back(11, '\b');
  const std::string head = "ClcTrans start:           " + back + "000-000-000" + back + "000-000-016";
  const std::string tail = back + "256-256-256" + back + " done!!    \n" + "OutCLUT算出完了\n";
  EXPECT_EQ(text.substr(0, head.size()), head);
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  const std::size_t per_point = back.size() + 11;  // "%03d-%03d-%03d"
  EXPECT_EQ(text.size(), 26 + kNodes * per_point + back.size() + 12 + std::strlen("OutCLUT算出完了\n"));
}

}  // namespace
}  // namespace quadrell::search
