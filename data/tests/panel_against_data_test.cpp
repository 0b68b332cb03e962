// The virtual panel measured against the generated reference data.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "data_folder.h"
#include "display_states.h"
#include "lutcore/cielab.h"
#include "lutcore/eval_grid.h"
#include "lutcore/grid17.h"
#include "sim/measurement.h"
#include "testsupport/number_rows.h"
#include "testsupport/run_process.h"
#include "testsupport/temp_dir.h"
#include "tolerances.h"

namespace {

using lutcore::Xyz;

const std::string kFolder = std::string(PVS_BIN_DIR) + "/dat/";

// Rows of comma-separated numbers of a data folder file.
std::vector<std::vector<double>> read_rows(const std::string& name) {
  return testsupport::number_rows(testsupport::read_file(kFolder + name));
}

Xyz xyz_of(const std::vector<double>& row, size_t first) { return {row[first], row[first + 1], row[first + 2]}; }

struct Evaluation {
  std::vector<double> tolerance;
  std::vector<Xyz> target;
};

Evaluation read_evaluation(int settings_line) {
  Evaluation e;
  for (const auto& row : read_rows(datagen::settings_lines()[settings_line])) {
    e.tolerance.push_back(row[0]);
    e.target.push_back(xyz_of(row, 1));
  }
  return e;
}

// Colour differences at the 69 evaluation colours, against the white at position 69.
std::vector<double> judge(const sim::VirtualPanel& panel, const Evaluation& eval) {
  sim::MeasurementNoise no_noise;
  const std::vector<Xyz> measured = sim::measure_patches(panel, sim::judge_patches(), no_noise);
  std::vector<double> delta_e;
  for (int k = 0; k < lutcore::kEvalColours; ++k) {
    delta_e.push_back(lutcore::delta_e_ab(measured[k], eval.target[k], eval.target[lutcore::kEvalWhitePosition]));
  }
  return delta_e;
}

double mean(const std::vector<double>& v) {
  double sum = 0.0;
  for (const double x : v) sum += x;
  return sum / static_cast<double>(v.size());
}

TEST(PanelAgainstData, UncalibratedPanelMissesTheSrgbTargets) {
  const Evaluation srgb = read_evaluation(19);
  for (const uint32_t unit : {0u, 1u, 2u, 3u, 50u}) {
    sim::VirtualPanel panel;
    panel.params = sim::unit_panel(unit);
    EXPECT_GT(mean(judge(panel, srgb)), 5.0) << "unit " << unit;
  }
}

TEST(PanelAgainstData, UnitsMissTheBase3DModelBySmallAmounts) {
  // Mean and largest colour difference over the 4913 nodes, each unit as the factory leaves it
  // (its own white balance, identity LUTs), against the Base3D white; the README lists them for
  // units 1 to 10.
  const auto base3d = read_rows(datagen::settings_lines()[1]);
  ASSERT_EQ(base3d.size(), 4913u);
  const Xyz white = xyz_of(base3d[4912], 0);
  for (uint32_t unit = 0; unit <= 20; ++unit) {
    const sim::VirtualPanel panel = datagen::factory_display(sim::unit_panel(unit));
    std::vector<double> delta_e;
    for (int n = 0; n < lutcore::kNodes; ++n) {
      const lutcore::Levels l = lutcore::node_levels(n);
      const Xyz shown = sim::measure(panel, {double(lutcore::level_code(l.r)), double(lutcore::level_code(l.g)),
                                                  double(lutcore::level_code(l.b))});
      delta_e.push_back(lutcore::delta_e_ab(shown, xyz_of(base3d[n], 0), white));
    }
    const double largest = *std::max_element(delta_e.begin(), delta_e.end());
    if (unit == 0) {
      EXPECT_LT(largest, 1e-3);  // the nominal panel is the model, up to six decimals
    } else {
      // Each unit's own white balance absorbs most of its spread (white point, tone curves);
      // what remains is its primaries, crosstalk, black and the luminance of its D65 white.
      EXPECT_GT(mean(delta_e), 0.1) << "unit " << unit;
      EXPECT_LT(mean(delta_e), 1.5) << "unit " << unit;
      EXPECT_LT(largest, 4.0) << "unit " << unit;
    }
  }
}

TEST(PanelAgainstData, ReferenceDifferencesCalibrateTheNominalPanel) {
  // The identity LUT plus the stored differences shows the BT.2020 (600 cd/m2) evaluation
  // colours on the nominal panel as the factory leaves it (the Base3D model) as closely as that
  // display can show them at all.
  const auto diff = read_rows(datagen::settings_lines()[25]);
  ASSERT_EQ(diff.size(), 4913u);
  sim::VirtualPanel panel = datagen::factory_display(sim::nominal_panel());
  panel.luts.lut3d = sim::identity_lut3d();
  for (int n = 0; n < lutcore::kNodes; ++n) {
    for (int c = 0; c < 3; ++c) {
      const double code = panel.luts.lut3d[n][c] + diff[n][c];
      ASSERT_GE(code, 0);
      ASSERT_LE(code, 4095);
      panel.luts.lut3d[n][c] = static_cast<uint16_t>(code);
    }
  }
  const Evaluation eval = read_evaluation(26);
  const std::vector<double> delta_e = judge(panel, eval);
  for (int k = 0; k < lutcore::kEvalColours; ++k) {
    if (k == lutcore::kEvalBlackPosition) continue;
    const double unreachable = eval.tolerance[k] - datagen::base_tolerance(k);
    EXPECT_LE(delta_e[k], unreachable + 0.3) << "position " << k + 1;
  }
  EXPECT_LT(delta_e[lutcore::kEvalWhitePosition], 0.2);
}

}  // namespace
