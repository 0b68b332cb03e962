// The generation pass on the generated data folder, with test colours measured on a virtual
// panel unit: which LUTs each colour-space code builds, in which order, and how it fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data_folder.h"
#include "entry_points.h"
#include "lutcore/grid17.h"
#include "quadrell/quadrell.h"
#include "record_fixture.h"
#include "settings_readers.h"
#include "sim/measurement.h"
#include "testsupport/silenced_stdout.h"

namespace {

using lutcore::kNodes;
using vornade_test::DataFolder;
using vornade_test::FullRecord;

// What one generator call of a pass was given.
struct GeneratorCall {
  int mode, sub_mode;
  double target_white_y;  // Y of the target table's white (node 4912)
};

class GenerationPass : public testing::Test {
 protected:
  void SetUp() override {
    for (const auto& entry : std::filesystem::directory_iterator(PVS_BIN_DIR "/dat")) {
      std::filesystem::copy_file(entry.path(), dat.file(entry.path().filename()));
    }
    record.data_folder = dat.folder();
    record.p.data_folder = record.data_folder.data();
    record.p.pass_flag = -1;
    record.p.target_luminance = 600;
    sim::VirtualPanel panel{sim::unit_panel(1), {}};
    sim::MeasurementNoise quiet;
    const auto measured = sim::measure_patches(panel, sim::adjust_patches(), quiet);
    for (size_t i = 0; i < measured.size(); ++i) {
      record.p.meas_initial[3 * i + 0] = measured[i].X;
      record.p.meas_initial[3 * i + 1] = measured[i].Y;
      record.p.meas_initial[3 * i + 2] = measured[i].Z;
    }
  }
  // Targets of a standard space as the data folder holds them.
  std::vector<double> standard_targets(int space) {
    std::vector<double> table(3 * kNodes), evals(3 * 69);
    const vornade::DataFolder folder(dat.folder().c_str());
    const int r = vornade::ReadStdTargets(folder, lutcore::Log::silent(), space,
                                          reinterpret_cast<double(*)[3]>(table.data()),
                                          reinterpret_cast<double(*)[3]>(evals.data()));
    EXPECT_EQ(r, 0);
    return table;
  }
  // The caller's target table (a single-LUT pass aims at it): standard space `space`'s.
  void use_targets_of(int space) {
    const std::vector<double> targets = standard_targets(space);
    std::copy(targets.begin(), targets.end(), record.target3d.begin());
  }
  // The pass with the real generator, whose calls are recorded in `calls`.
  int run() {
    calls.clear();
    vornade::Services services;
    services.generator = [this](int mode, int sub_mode, char loop_code, const double(*meas)[3],
                                const double(*remeas)[3], const char* base3d,
                                const double(*target)[3], const uint16_t(*current)[3],
                                const char* params, uint16_t(*out)[3], uint8_t* image,
                                const double* kwp, uint16_t set_cd) {
      calls.push_back({mode, sub_mode, target != nullptr ? target[kNodes - 1][1] : 0.0});
      const testsupport::SilencedStdout quiet;
      return Quadrell(mode, sub_mode, loop_code, meas, remeas, base3d, target, current, params,
                      out, image, kwp, set_cd);
    };
    return vornade::GenL3D(&record.p, services);
  }
  bool lut_written(int slot) const {
    const uint16_t* lut = record.p.out_lut[slot];
    return std::any_of(lut, lut + 3 * kNodes, [](uint16_t v) { return v != 0; });
  }
  bool option_written(int slot) const {
    const uint8_t* image = record.p.opt_image[slot];
    return std::any_of(image, image + 29479, [](uint8_t v) { return v != 0; });
  }
  DataFolder dat;
  FullRecord record;
  std::vector<GeneratorCall> calls;
};

TEST_F(GenerationPass, StandardSetBuildsFourLutsAndEndsWithTheTargetsOfSpace2) {
  record.p.space_code = 0;
  ASSERT_EQ(run(), 0);
  for (int slot = 0; slot < 4; ++slot) EXPECT_TRUE(lut_written(slot)) << slot;
  EXPECT_EQ(record.target3d, standard_targets(2));
  // Four generator calls, modes 4, 3, 2, 1, all with sub-mode 2.
  ASSERT_EQ(calls.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(calls[i].mode, 4 - i);
    EXPECT_EQ(calls[i].sub_mode, 2);
  }
  // The grey band of every LUT stays at identity: white is white.
  for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(record.p.out_lut[slot][3 * 4912], 4095) << slot;
}

TEST_F(GenerationPass, StandardSetStopsAtTheFirstUnreadableSpaceAfterEarlierLuts) {
  record.p.space_code = 0;
  std::filesystem::remove(dat.file("Target_DCIP3_DCI.csv"));  // space 3
  EXPECT_EQ(run(), -163);
  EXPECT_TRUE(lut_written(3));   // LUT 4 came first
  EXPECT_FALSE(lut_written(2));  // LUT 3 was not made
}

TEST_F(GenerationPass, SingleLutWithAnSrgbLutAndDerivedLuts) {
  // Code 21: custom BT.2020-family targets (here the standard table), plus the sRGB LUT at the
  // target luminance and the derived LUTs built from it.
  record.p.space_code = 21;
  record.p.target_luminance = 300;
  record.p.hdr_curve = 2;
  record.p.hlg_gamma_x100 = 120;
  use_targets_of(1);
  for (int i = 0; i < 4; ++i) record.p.prim_x[i] = 1000, record.p.prim_y[i] = 1000;
  record.p.prim_x[3] = 1281, record.p.prim_y[3] = 1347;  // D65
  ASSERT_EQ(run(), 0);
  EXPECT_TRUE(lut_written(0));
  EXPECT_TRUE(lut_written(3));
  EXPECT_FALSE(lut_written(1));
  for (int slot : {10, 11, 14, 15}) EXPECT_TRUE(option_written(slot)) << slot;
  for (int slot : {0, 9, 12, 13}) EXPECT_FALSE(option_written(slot)) << slot;
  // The second call makes the sRGB LUT (mode 4, the code's units digit as sub-mode) toward
  // the sRGB table scaled by 300/600: its white has Y 300.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].mode, 4);
  EXPECT_EQ(calls[1].sub_mode, 1);
  EXPECT_NEAR(calls[1].target_white_y, 300.0, 1e-3);
}

TEST_F(GenerationPass, SingleLutCodesWithoutSrgbLutAndFailureAfterTheFirstLut) {
  record.p.space_code = 31;
  record.p.hdr_curve = 1;
  record.p.gamma_x100 = 220;
  record.p.clip_luminance = 1000;
  use_targets_of(1);
  for (int i = 0; i < 4; ++i) record.p.prim_x[i] = 1281, record.p.prim_y[i] = 1347;
  ASSERT_EQ(run(), 0);
  EXPECT_TRUE(lut_written(0));
  EXPECT_FALSE(lut_written(3));
  for (int slot = 0; slot <= 9; ++slot) EXPECT_TRUE(option_written(slot)) << slot;
  EXPECT_FALSE(option_written(14));

  record.p.space_code = 13;
  record.p.hdr_curve = 0;
  std::filesystem::remove(dat.file("Eval_sRGB.csv"));
  std::fill(record.p.out_lut[0], record.p.out_lut[0] + 3 * kNodes, 0);
  EXPECT_EQ(run(), -294);
  EXPECT_TRUE(lut_written(0));
}

}  // namespace
