// The generated data folder read by the calibration library's own readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "base3d.h"
#include "data_folder.h"
#include "display_states.h"
#include "lutcore/grid17.h"
#include "settings_readers.h"
#include "sim/measurement.h"
#include "white_gains.h"

namespace {

class Readback : public testing::Test {
 protected:
  const std::string folder_ = std::string(PVS_BIN_DIR) + "/dat/";
  vornade::DataFolder dat_{folder_.c_str()};
  const lutcore::Log silent_ = lutcore::Log::silent();
  std::vector<double> targets_ = std::vector<double>(3 * lutcore::kNodes, -1.0);
  std::vector<double> evals_ = std::vector<double>(3 * lutcore::kEvalColours, -1.0);
  double (*target_rows() )[3] { return reinterpret_cast<double(*)[3]>(targets_.data()); }
  double (*eval_rows())[3] { return reinterpret_cast<double(*)[3]>(evals_.data()); }
};

TEST_F(Readback, FileNamesOfEveryCodeNameFilesThatRead) {
  for (const int code : {0, 1, 4, 7, 8, 11, 17, 18, 20, 23, 30, 37, 38}) {
    vornade::FileNames names;
    ASSERT_EQ(vornade::ReadFileNames(dat_, code, &names), 0) << code;
    EXPECT_EQ(vornade::ReadBase3D(dat_, folder_ + names.base3d), 0) << code;
    EXPECT_GT(dat_.base3d().node[4912][1], 0.0);
    for (const std::string& param : names.params) {
      if (!param.empty() && param.rfind("RefDiff", 0) != 0) {
        EXPECT_TRUE(std::ifstream(folder_ + param).good()) << code << " " << param;
      }
    }
  }
  vornade::FileNames names;
  ASSERT_EQ(vornade::ReadFileNames(dat_, 18, &names), 0);
  std::vector<uint16_t> lut(3 * lutcore::kNodes, 0);
  EXPECT_EQ(vornade::ReadDiffTable(folder_ + names.params[1], reinterpret_cast<uint16_t(*)[3]>(lut.data())),
            lutcore::kNodes);
  EXPECT_NE(lut[3 * 4912], 32768);  // white moves: the panel's native white is not D65
}

TEST_F(Readback, StandardTargetsAndJudgeReferencesRead) {
  for (const int code : {1, 2, 3, 4, 5, 6, 7, 11, 12, 13, 14, 15, 16, 17}) {
    ASSERT_EQ(vornade::ReadStdTargets(dat_, silent_, code, target_rows(), eval_rows()), 0) << code;
    EXPECT_NEAR(target_rows()[4912][1], 600.0, 1e-3) << code;
    EXPECT_EQ(eval_rows()[68][1], target_rows()[4912][1]) << code;
  }
  std::vector<double> tolerances(lutcore::kEvalColours, -1.0);
  for (const int code : {0, 1, 2, 3, 4, 5, 6, 7, 10, 14, 17, 20, 21, 23, 30, 33, 37}) {
    ASSERT_EQ(vornade::ReadJudgeRef(dat_, code, eval_rows(), tolerances.data()), 0) << code;
    for (const double t : tolerances) EXPECT_GE(t, 3.0) << code;
  }
}

TEST_F(Readback, ReferenceConversionSetHasNoTargetsOfItsOwn) {
  // Its target line (9) names a parameter file and its evaluation line (23) a target table:
  // the readers refuse both cleanly rather than read them as something they are not.
  EXPECT_EQ(vornade::ReadStdTargets(dat_, silent_, 8, target_rows(), eval_rows()), -3);
  std::vector<double> tolerances(lutcore::kEvalColours, 0.0);
  EXPECT_EQ(vornade::ReadJudgeRef(dat_, 18, eval_rows(), tolerances.data()), -2);
}

TEST_F(Readback, WhiteGainsFoundOnTheBase3DBalanceThePanelsWhite) {
  // The library's white-point search on the generated Base3D, applied as the display's
  // white-balance gains after the 3D LUT, brings the nominal panel as the factory leaves it
  // to D65; that is the factory's own white, so the gains stay near full.
  vornade::FileNames names;
  ASSERT_EQ(vornade::ReadFileNames(dat_, 14, &names), 0);
  ASSERT_EQ(vornade::ReadBase3D(dat_, folder_ + names.base3d), 0);
  const vornade::Gains gains = vornade::FindWhiteGains(dat_.base3d(), 1281, 1348);  // D65 (0.3127, 0.3290)
  sim::VirtualPanel panel = datagen::factory_display(sim::nominal_panel());
  panel.luts.gain = {gains.r, gains.g, gains.b};
  EXPECT_GT(std::min({gains.r, gains.g, gains.b}), 0.98);
  const lutcore::Chromaticity white = lutcore::chromaticity_of(sim::measure(panel, {4095, 4095, 4095}));
  EXPECT_NEAR(white.x, 0.3127, 0.001);
  EXPECT_NEAR(white.y, 0.3290, 0.001);
  EXPECT_EQ(std::max({gains.r, gains.g, gains.b}), 1.0);
}

}  // namespace
