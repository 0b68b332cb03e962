// The generator end to end: the exported Quadrell called with the 125 test colours measured on
// a simulated unit with identity LUTs, the data folder's Base3D, target tables and parameter
// files; its LUT loaded back into the same unit and judged at the 69 evaluation colours
// against the evaluation tolerances of the data folder.
//
// Unit 1 with identity LUTs misses the sRGB targets by 26 dE*ab on average over the non-grey
// colours; the figures that the bounds below leave room for are in data/README.md.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "calibration_sequence.h"
#include "data_folder_tables.h"
#include "lutcore/eval_grid.h"
#include "lutcore/grid17.h"
#include "testsupport/temp_dir.h"

namespace {

using generator_e2e::DataFolder;
using generator_e2e::EvalFigures;
using generator_e2e::Lut;
using generator_e2e::SequenceResult;

constexpr int kNonGreyColours = 60;  // evaluation positions 1..60
constexpr uint32_t kUnit = 1;

const DataFolder& data_folder() {
  static const DataFolder folder = generator_e2e::open_data_folder(std::string(PVS_BIN_DIR) + "/dat/");
  return folder;
}

// The generator's inputs for standard space `space` with the space's own parameter file,
// whose LAB and CMPmode are replaced by `overrides` when given (a copy in `temp`).
generator_e2e::GeneratorInputs inputs_for(int space, const testsupport::TempDir& temp,
                                          const std::vector<std::pair<std::string, std::string>>& overrides) {
  const DataFolder& folder = data_folder();
  generator_e2e::GeneratorInputs in;
  in.base3d_path = generator_e2e::base3d_path(folder);
  in.targets = generator_e2e::read_xyz_table(generator_e2e::target_path(folder, space), lutcore::kNodes);
  const std::string params = generator_e2e::read_text(generator_e2e::param_path(folder, space));
  in.param_path = temp.write("params.txt", generator_e2e::with_overrides(params, overrides));
  return in;
}

// Grey-band nodes (largest minus smallest level at most 1) that do not hold their identity
// codes, and how many grey-band nodes there are.
struct GreyBand {
  int nodes = 0;
  std::vector<int> changed;
};

GreyBand grey_band_of(const Lut& lut) {
  GreyBand band;
  for (int n = 0; n < lutcore::kNodes; ++n) {
    const lutcore::Levels l = lutcore::node_levels(n);
    if (std::max({l.r, l.g, l.b}) - std::min({l.r, l.g, l.b}) > 1) continue;
    ++band.nodes;
    const sim::LutEntry identity = {static_cast<uint16_t>(lutcore::level_code(l.r)),
                                    static_cast<uint16_t>(lutcore::level_code(l.g)),
                                    static_cast<uint16_t>(lutcore::level_code(l.b))};
    if (lut[n] != identity) band.changed.push_back(n);
  }
  return band;
}

// Evaluation positions 1..`count` whose colour difference exceeds the tolerance of the data
// folder's evaluation file, black (position 61) aside as the verdict leaves it aside.
std::vector<int> outside_tolerance(const EvalFigures& figures, const std::vector<double>& tolerances,
                                   int count = kNonGreyColours) {
  std::vector<int> positions;
  for (int k = 0; k < count; ++k) {
    if (k == lutcore::kEvalBlackPosition) continue;
    if (!(figures.delta_e[k] <= tolerances[k])) positions.push_back(k + 1);
  }
  return positions;
}

struct Strategy {
  int lab;
  int cmp_mode;
};

void PrintTo(const Strategy& s, std::ostream* os) { *os << "LAB " << s.lab << ", CMPmode " << s.cmp_mode; }

class GeneratorOnVirtualPanel : public testing::TestWithParam<Strategy> {};

TEST_P(GeneratorOnVirtualPanel, InitialLutCorrectsTheColoursAndARetryImprovesThem) {
  const Strategy strategy = GetParam();
  const testsupport::TempDir temp;
  const generator_e2e::GeneratorInputs in =
      inputs_for(generator_e2e::kSpaceSRGB, temp,
                 {{"LAB", std::to_string(strategy.lab)}, {"CMPmode", std::to_string(strategy.cmp_mode)}});
  generator_e2e::SequenceOptions options;
  options.unit = kUnit;
  const SequenceResult run = generator_e2e::run_sequence(in, options);
  ASSERT_EQ(run.initial_run.code, 0);
  ASSERT_TRUE(run.retry_ran);
  ASSERT_EQ(run.retry_run.code, 0);

  // The grey axis is left to the display's white-balance data in both runs. The panel loads
  // the image; it must carry the same LUT as the code table.
  for (const generator_e2e::GeneratorResult* pass : {&run.initial_run, &run.retry_run}) {
    const GreyBand band = grey_band_of(pass->lut);
    EXPECT_EQ(band.nodes, 113);
    EXPECT_EQ(band.changed, std::vector<int>());
    EXPECT_EQ(generator_e2e::lut_from_image(pass->image), pass->lut);
  }

  // The identity is far off (the panel is wide-gamut and bluish), so the bounds below mean
  // something. The initial LUT is built from a model expanded from 125 colours and lands
  // near 0.5 dE*ab on average: a tenth of the identity's error leaves a fivefold margin, and
  // every colour must pass the evaluation's own tolerance (4.0 for these colours; the worst
  // lands below 1.6). A retry corrects 80 % (deltaCoefRetry1) of the error measured through
  // that LUT and lands near a third of it; 0.7 of it asks for a real improvement with a
  // twofold margin.
  const std::vector<double> tolerances =
      generator_e2e::read_eval_tolerances(generator_e2e::eval_path(data_folder(), generator_e2e::kSpaceSRGB));
  EXPECT_GT(run.identity.non_grey.mean, 20.0);
  EXPECT_LT(run.initial.non_grey.mean, run.identity.non_grey.mean / 10.0);
  EXPECT_EQ(outside_tolerance(run.initial, tolerances), std::vector<int>());
  EXPECT_LT(run.retry.non_grey.mean, 0.7 * run.initial.non_grey.mean);
  EXPECT_EQ(outside_tolerance(run.retry, tolerances), std::vector<int>());
}

INSTANTIATE_TEST_SUITE_P(LabAndCmpMode, GeneratorOnVirtualPanel,
                         testing::Values(Strategy{0, 0}, Strategy{1, 0}, Strategy{0, 2}, Strategy{1, 2}),
                         [](const testing::TestParamInfo<Strategy>& param) {
                           return "LAB" + std::to_string(param.param.lab) + "_CMPmode" +
                                  std::to_string(param.param.cmp_mode);
                         });

// DCI-P3 reaches beyond the panel's reds and greens. With the data folder's own parameters
// (Lab search, one pass) the generator clips those colours to what the panel can show, so
// every colour passes the evaluation tolerance, which allows for that distance (the worst
// lands at two thirds of it).
TEST(GeneratorOnVirtualPanelOutOfGamut, DataFolderParametersKeepEveryColourWithinItsTolerance) {
  const testsupport::TempDir temp;
  const generator_e2e::GeneratorInputs in = inputs_for(generator_e2e::kSpaceDCIP3D65, temp, {});
  generator_e2e::SequenceOptions options;
  options.unit = kUnit;
  options.retries = 0;
  const SequenceResult run = generator_e2e::run_sequence(in, options);
  ASSERT_EQ(run.initial_run.code, 0);
  const std::vector<double> tolerances = generator_e2e::read_eval_tolerances(
      generator_e2e::eval_path(data_folder(), generator_e2e::kSpaceDCIP3D65));
  EXPECT_GT(outside_tolerance(run.identity, tolerances).size(), 50u);  // before: nearly all fail
  EXPECT_EQ(outside_tolerance(run.initial, tolerances), std::vector<int>());
}

// The whole road as a front end takes it now: the display's white and grey tone balanced to
// the sRGB grey ramp first (its white-balance table), everything measured through it, the
// data folder's own parameters. The grey ramp is then the display's job done right, so every
// evaluation colour, grey ramp included, must pass its tolerance after the initial LUT and
// after the retry (the worst lands below half of it), and the LUT still leaves the grey band
// alone.
TEST(GeneratorOnVirtualPanelWhiteBalanced, EveryColourPassesItsToleranceAfterTheInitialLutAndTheRetry) {
  const testsupport::TempDir temp;
  const generator_e2e::GeneratorInputs in = inputs_for(generator_e2e::kSpaceSRGB, temp, {});
  generator_e2e::SequenceOptions options;
  options.unit = kUnit;
  options.white_balance = true;
  const SequenceResult run = generator_e2e::run_sequence(in, options);
  ASSERT_EQ(run.balance.table.size(), 1024u);
  ASSERT_EQ(run.initial_run.code, 0);
  ASSERT_EQ(run.retry_run.code, 0);
  const std::vector<double> tolerances =
      generator_e2e::read_eval_tolerances(generator_e2e::eval_path(data_folder(), generator_e2e::kSpaceSRGB));
  EXPECT_GT(outside_tolerance(run.identity, tolerances, lutcore::kEvalColours).size(), 50u);
  EXPECT_EQ(outside_tolerance(run.initial, tolerances, lutcore::kEvalColours), std::vector<int>());
  EXPECT_EQ(outside_tolerance(run.retry, tolerances, lutcore::kEvalColours), std::vector<int>());
  EXPECT_LT(run.retry.all.mean, run.initial.all.mean);
  EXPECT_EQ(grey_band_of(run.retry_run.lut).changed, std::vector<int>());
}

// Retries after the first start from a LUT that was corrected before; each must keep measuring
// the error left against the targets, so successive retries settle instead of applying the
// model's error again and again.
TEST(GeneratorOnVirtualPanelWhiteBalanced, SuccessiveRetriesSettle) {
  const testsupport::TempDir temp;
  const generator_e2e::GeneratorInputs in = inputs_for(generator_e2e::kSpaceSRGB, temp, {});
  generator_e2e::SequenceOptions options;
  options.unit = kUnit;
  options.white_balance = true;
  options.retries = 3;
  const SequenceResult run = generator_e2e::run_sequence(in, options);
  ASSERT_EQ(run.later_code, 0);
  ASSERT_EQ(run.later_retries.size(), 2u);
  double previous = run.retry.non_grey.mean;
  for (const auto& later : run.later_retries) {
    EXPECT_LT(later.non_grey.mean, previous + 0.02);  // no worse than the retry before it
    EXPECT_LT(later.non_grey.max, 2 * run.retry.non_grey.max);
    previous = later.non_grey.mean;
  }
  EXPECT_LT(previous, run.initial.non_grey.mean / 2);
}

}  // namespace
