#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "flow_fixture.h"
#include "generator.h"
#include "lutcore/grid17.h"
#include "lutcore/lut_image.h"
#include "output_stage.h"
#include "quadrell/quadrell.h"
#include "result_codes.h"
#include "search/clc_trans.h"
#include "testsupport/silenced_stdout.h"

namespace {

using flowtest::Lut;
using flowtest::rows;
using flowtest::Table;

constexpr char kInitial = static_cast<char>(0xFF);
constexpr char kRetry = 0;
const std::string kParams =
    "CMPmode 0\nthDEF 150\ncoefA 1\ncoefB 0\nNRM 0\nLAB 0\nth_cutoff 1.0\n"
    "deltaCoefRetry1 0.5\ndeltaCoefRetry2 0.5\ndeltaCoefRetry3 0.5\n";

// One call's arguments, all valid; tests change what they need.
struct Call {
  int mode = 0;
  int sub_mode = 0;
  char loop_code = kInitial;
  Table meas = flowtest::test_colours(flowtest::measured_display());
  Table remeas = flowtest::test_colours(flowtest::measured_display());
  Table target = flowtest::grid_table(flowtest::target_display());
  Lut current = flowtest::identity_lut();
  Lut out = Lut(3 * lutcore::kNodes, 7);
  std::vector<uint8_t> image = std::vector<uint8_t>(lutcore::kImageBytes, 0xAB);
  std::array<double, 3> kwp = {1.0, 1.0, 1.0};
  uint16_t set_cd = 150;
  std::string base3d_path, param_path;
  bool null_remeas = false, null_meas = false, null_target = false, null_kwp = false,
       null_out = false, null_base3d = false, null_param = false, null_current = false;

  quadrell::GeneratorArguments arguments() {
    quadrell::GeneratorArguments a;
    a.mode = mode;
    a.sub_mode = sub_mode;
    a.loop_code = loop_code;
    a.Meas125 = null_meas ? nullptr : rows(meas);
    a.Meas125_re = null_remeas ? nullptr : rows(remeas);
    a.base3d_path = null_base3d ? nullptr : base3d_path.c_str();
    a.Target3D = null_target ? nullptr : rows(target);
    a.in_Current_3D = null_current ? nullptr : rows(current);
    a.param_path = null_param ? nullptr : param_path.c_str();
    a.out_3D = null_out ? nullptr : rows(out);
    a.lut_image = image.data();
    a.KWP = null_kwp ? nullptr : kwp.data();
    a.SetCd = set_cd;
    return a;
  }

  // A call of its own, with nothing handed over from earlier calls: the log goes to `log`
  // (null: none), the search is ClcTrans unless `search` is given.
  int run(quadrell::LogOutput* log = nullptr, quadrell::SearchRunner search = {}) {
    quadrell::PreviousCallParameters fresh;
    return run(fresh, log, std::move(search));
  }
  int run(quadrell::PreviousCallParameters& previous, quadrell::LogOutput* log = nullptr,
          quadrell::SearchRunner search = {}) {
    quadrell::GeneratorServices services;
    services.log = log;
    services.search = std::move(search);
    return quadrell::generate_lut(arguments(), previous, services);
  }

  // Through the exported entry, which logs to standard output.
  int run_exported() {
    const quadrell::GeneratorArguments a = arguments();
    return Quadrell(a.mode, a.sub_mode, a.loop_code, a.Meas125, a.Meas125_re, a.base3d_path,
                    a.Target3D, a.in_Current_3D, a.param_path, a.out_3D, a.lut_image, a.KWP,
                    a.SetCd);
  }
};

// A search stand-in for the tests of the stage after the search: writes `fill(search, node,
// channel)` into every 17^3 result of the first table (search counts from 1 within a call)
// and keeps what each search was given: its setup (whose tables live only during the call)
// and the colours of device and target at node 4000.
struct FakeSearch {
  std::function<double(int search, int node, int c)> fill;
  std::vector<quadrell::search::SearchSetup> setups;
  std::vector<std::array<double, 3>> device_4000, target_4000;

  quadrell::SearchRunner runner() {
    return [this](const quadrell::search::SearchSetup& setup, quadrell::SearchOutput& out,
                  const quadrell::Log&) {
      setups.push_back(setup);
      const auto at = [](quadrell::ConstRows table) {
        return std::array<double, 3>{table[4000][0], table[4000][1], table[4000][2]};
      };
      device_4000.push_back(at(setup.device));
      target_4000.push_back(at(setup.targets));
      if (!fill) return 0;
      for (int n = 0; n < lutcore::kNodes; ++n) {
        const lutcore::Levels l = lutcore::node_levels(n);
        for (int c = 0; c < 3; ++c) {
          out.first[((2 * l.r) * 33 + 2 * l.g) * 33 + 2 * l.b][c] =
              fill(static_cast<int>(setups.size()), n, c);
        }
      }
      return 0;
    };
  }
};

class GeneratorTest : public testing::Test {
 protected:
  void SetUp() override {
    call.base3d_path = dir.write("base3d.csv", base3d_text);
    call.param_path = dir.write("para.txt", kParams);
  }

  flowtest::TempDir dir;
  const std::string base3d_text =
      flowtest::base3d_text(flowtest::grid_table(flowtest::reference_display()));
  Call call;
};

TEST_F(GeneratorTest, LoopCodeOtherThanFFOrZeroIsRejectedAfterTheBanner) {
  call.loop_code = 0x01;
  quadrell::StringSink log;
  EXPECT_EQ(call.run(&log), quadrell::kLoopCodeError);
  EXPECT_EQ(log.text(),
            "\n// ------------------------------------ //\n"
            "// --- Processing_Quadrell  DLL --- //\n"
            "// ------------------------------------ //\n");
  EXPECT_EQ(call.out, Lut(3 * lutcore::kNodes, 7));
}

TEST_F(GeneratorTest, RefCalNeedsNoFilesAndReturnsTheInputLutForZeroDifferences) {
  call.mode = 8;
  call.current[3 * 77 + 1] = 3333;
  call.out.assign(3 * lutcore::kNodes, 32768);
  call.null_meas = call.null_remeas = call.null_base3d = call.null_param = call.null_kwp = true;
  quadrell::StringSink log;
  ASSERT_EQ(call.run(&log), quadrell::kOk);
  EXPECT_EQ(call.out, call.current);
  std::vector<uint8_t> packed(lutcore::kImageBytes);
  lutcore::pack_lut_image(rows(call.current), packed.data());
  EXPECT_EQ(call.image, packed);
  EXPECT_EQ(log.text().find("param file open error"), std::string::npos);
}

TEST_F(GeneratorTest, OrdinaryRunSearchesTheTablesItBuiltAndWritesTheLut) {
  call.null_remeas = true;  // an initial run never reads it
  call.mode = 4;
  call.sub_mode = 2;
  // The search as built, looked at on the way in: what it was given and the pre-filled
  // result tables.
  quadrell::search::SearchSetup seen;
  double ref_white_y = 0, target_4000 = 0, device_at_60 = 0, odd_node = -1, last_node = -1;
  const quadrell::SearchRunner look_then_search =
      [&](const quadrell::search::SearchSetup& setup, quadrell::SearchOutput& out,
          const quadrell::Log& progress) {
        seen = setup;
        ref_white_y = setup.reference[4912][1];
        target_4000 = setup.targets[4000][2];
        device_at_60 = setup.device[lutcore::test_colour_node(60)][1];
        odd_node = out.second[1][0];
        last_node = out.second[35935][2];
        return quadrell::ClcTrans(setup, out, progress);
      };
  quadrell::StringSink log;
  EXPECT_EQ(call.run(&log, look_then_search), quadrell::kOk);
  EXPECT_NE(log.text().find("=== Quadrell End\n\n\n"), std::string::npos);
  EXPECT_NE(call.out, Lut(3 * lutcore::kNodes, 7));
  std::vector<uint8_t> packed(lutcore::kImageBytes);
  lutcore::pack_lut_image(rows(call.out), packed.data());
  EXPECT_EQ(call.image, packed);
  // The search ran on the tables this call built from its inputs.
  EXPECT_NEAR(ref_white_y, call.meas[3 * 124 + 1], 1e-9);
  EXPECT_EQ(target_4000, call.target[3 * 4000 + 2]);
  EXPECT_NEAR(device_at_60, call.meas[3 * 60 + 1], 1e-9);
  EXPECT_EQ(seen.threshold, 1.5);
  EXPECT_EQ(seen.strategy, quadrell::search::Strategy::kTristimulus);
  EXPECT_FALSE(seen.two_passes);
  // Odd nodes of the result tables are never searched and keep their pre-filled values
  // (node (32, 32, 31) carries the start code of level 15, 3840 / 16).
  EXPECT_EQ(odd_node, 0.0);
  EXPECT_EQ(last_node, 240.0);
}

TEST_F(GeneratorTest, BadInputFailsWithItsCodeAndLeavesTheOutputsAlone) {
  auto lines = [&](int count, const std::string& extra = "") {
    std::string text;
    size_t pos = 0;
    for (int i = 0; i < count && i < lutcore::kNodes; ++i) {
      const size_t end = base3d_text.find('\n', pos);
      text += base3d_text.substr(pos, end - pos + 1);
      pos = end + 1;
    }
    return text + extra;
  };
  struct Case {
    const char* label;
    std::function<void(Call&)> change;
    int want;
    const char* log;
  };
  const Case cases[] = {
      {"param file missing", [&](Call& c) { c.param_path = dir.path() + "/none.txt"; },
       quadrell::kParamFileOpenError, "param file open error!!\n"},
      {"param path null", [](Call& c) { c.null_param = true; }, quadrell::kParamFileOpenError,
       "param file open error!!\n"},
      {"param path a folder", [&](Call& c) { c.param_path = dir.path(); },
       quadrell::kParamFileOpenError, "param file open error!!\n"},
      {"Base3D file missing", [&](Call& c) { c.base3d_path = dir.path() + "/none.csv"; },
       quadrell::kBase3DOpenError, "base3D_file open error!!\n"},
      {"Base3D path null", [](Call& c) { c.null_base3d = true; }, quadrell::kBase3DOpenError,
       "base3D_file open error!!\n"},
      {"Base3D path a fifo (nothing to wait for)",
       [&](Call& c) {
         c.base3d_path = dir.path() + "/base3d.fifo";
         ::mkfifo(c.base3d_path.c_str(), 0600);
       },
       quadrell::kBase3DOpenError, "base3D_file open error!!\n"},
      {"Base3D with 4914 lines",
       [&](Call& c) { c.base3d_path = dir.write("long.csv", lines(4913, "1,1,1\n")); },
       quadrell::kBase3DFormatError, "base3D_file format error: more than 4913 lines\n"},
      {"Base3D with 4912 lines", [&](Call& c) { c.base3d_path = dir.write("short.csv", lines(4912)); },
       quadrell::kBase3DFormatError, "base3D_file format error: 4912 lines, 4913 expected\n"},
      {"Base3D white Y 0",
       [&](Call& c) { c.base3d_path = dir.write("dark.csv", lines(4912, "95,0,108\n")); },
       quadrell::kNonPositiveWhite, "base3D white luminance Y = 0.000000 is not positive\n"},
      {"measured white Y 0", [](Call& c) { c.meas[3 * 124 + 1] = 0.0; },
       quadrell::kNonPositiveWhite, "Meas125 white luminance Y = 0.000000 is not positive\n"},
      {"measurement not finite", [](Call& c) { c.meas[7] = NAN; }, quadrell::kInputValueError,
       "Meas125 holds a value that is not finite\n"},
      {"target not finite", [](Call& c) { c.target[300] = INFINITY; }, quadrell::kInputValueError,
       "Target3D holds a value that is not finite\n"},
      {"re-measurement null in a retry run",
       [](Call& c) { c.loop_code = kRetry; c.null_remeas = true; }, quadrell::kArgumentMissing,
       "Quadrell argument error: Meas125_re is null\n"},
      {"re-measured white Y negative",
       [](Call& c) { c.loop_code = kRetry; c.remeas[3 * 124 + 1] = -1.0; },
       quadrell::kNonPositiveWhite, "Meas125_re white luminance Y = -1.000000 is not positive\n"},
      {"Meas125 null", [](Call& c) { c.null_meas = true; }, quadrell::kArgumentMissing,
       "Meas125 is null"},
      {"out_3D null", [](Call& c) { c.null_out = true; }, quadrell::kArgumentMissing,
       "out_3D is null"},
      {"KWP null", [](Call& c) { c.null_kwp = true; }, quadrell::kArgumentMissing, "KWP is null"},
      {"KWP gain above 1", [](Call& c) { c.kwp = {1.0, 1.3, 0.9}; }, quadrell::kWhiteGainError,
       "KWP white gains (1.000000, 1.300000, 0.900000) out of range 0..1\n"},
      {"SetCd 0", [](Call& c) { c.set_cd = 0; }, quadrell::kNonPositiveWhite, "SetCd = 0"},
  };
  for (const Case& c : cases) {
    Call bad;
    bad.base3d_path = call.base3d_path;
    bad.param_path = call.param_path;
    c.change(bad);
    quadrell::StringSink log;
    EXPECT_EQ(bad.run(&log), c.want) << c.label;
    EXPECT_NE(log.text().find(c.log), std::string::npos) << c.label;
    if (!bad.null_out) {
      EXPECT_EQ(bad.out, Lut(3 * lutcore::kNodes, 7)) << c.label;
    }
    EXPECT_EQ(bad.image, std::vector<uint8_t>(lutcore::kImageBytes, 0xAB)) << c.label;
  }
}

TEST_F(GeneratorTest, DescribedChecksComeBeforeTheOnesThisBuildAdds) {
  // A missing parameter or Base3D file gives its own code whatever else is wrong; the checks
  // this build adds (null tables, values that are not finite, whites not positive) follow.
  const std::string no_params = dir.path() + "/none.txt";
  const std::string no_base3d = dir.path() + "/none.csv";
  struct Case {
    const char* label;
    std::function<void(Call&)> change;
    int want;
  };
  const Case cases[] = {
      {"no Base3D, SetCd 0", [&](Call& c) { c.base3d_path = no_base3d; c.set_cd = 0; },
       quadrell::kBase3DOpenError},
      {"no Base3D, measurement not finite",
       [&](Call& c) { c.base3d_path = no_base3d; c.meas[5] = NAN; }, quadrell::kBase3DOpenError},
      {"no Base3D, measured white 0",
       [&](Call& c) { c.base3d_path = no_base3d; c.meas[3 * 124 + 1] = 0.0; },
       quadrell::kBase3DOpenError},
      {"no Base3D, re-measured white 0 in a retry",
       [&](Call& c) { c.base3d_path = no_base3d; c.loop_code = kRetry; c.remeas[3 * 124 + 1] = 0.0; },
       quadrell::kBase3DOpenError},
      {"no Base3D, Target3D null", [&](Call& c) { c.base3d_path = no_base3d; c.null_target = true; },
       quadrell::kBase3DOpenError},
      {"no Base3D, KWP null", [&](Call& c) { c.base3d_path = no_base3d; c.null_kwp = true; },
       quadrell::kBase3DOpenError},
      {"no Base3D, out_3D null", [&](Call& c) { c.base3d_path = no_base3d; c.null_out = true; },
       quadrell::kBase3DOpenError},
      {"no parameter file, Target3D null",
       [&](Call& c) { c.param_path = no_params; c.null_target = true; }, quadrell::kParamFileOpenError},
      {"no parameter file, Meas125 null",
       [&](Call& c) { c.param_path = no_params; c.null_meas = true; }, quadrell::kParamFileOpenError},
      {"no parameter file, in_Current_3D null",
       [&](Call& c) { c.param_path = no_params; c.null_current = true; }, quadrell::kParamFileOpenError},
  };
  for (const Case& c : cases) {
    Call bad;
    bad.base3d_path = call.base3d_path;
    bad.param_path = call.param_path;
    c.change(bad);
    EXPECT_EQ(bad.run(), c.want) << c.label;
  }
}

TEST_F(GeneratorTest, SuccessiveCallsWithTheSameInputsGiveIdenticalResults) {
  // Through the exported entry, with a Lab-mode call with other gains in between: nothing of
  // one call reaches the next but the parameter record, which every file read replaces.
  call.loop_code = kRetry;
  call.current[3 * 2000] = 1500;
  call.remeas[3 * 124 + 1] *= 0.9;
  const auto result = [](Call& c) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.run_exported(), quadrell::kOk);
    return std::make_pair(testing::internal::GetCapturedStdout(), c.out);
  };
  const auto first = result(call);

  Call other;
  other.base3d_path = call.base3d_path;
  other.param_path = dir.write("lab.txt", "LAB 1 CMPmode 2 thDEF 7");
  other.kwp = {1.0, 0.9, 0.8};
  ASSERT_NE(result(other).second, first.second);

  call.out.assign(call.out.size(), 7);
  const auto again = result(call);
  EXPECT_EQ(again.second, first.second);
  EXPECT_EQ(again.first, first.first);
}

TEST_F(GeneratorTest, InitialRunWithASearchResultWritesThePostProcessedLut) {
  FakeSearch search;
  search.fill = [](int, int, int) { return 128.0; };
  quadrell::StringSink log;
  ASSERT_EQ(call.run(&log, search.runner()), quadrell::kOk);
  EXPECT_NE(log.text().find("End of 12bit CSVデータを出力\n=== Quadrell End\n\n\n"),
            std::string::npos);
  const Lut id = flowtest::identity_lut();
  for (int n = 0; n < lutcore::kNodes; ++n) {
    for (int c = 0; c < 3; ++c) {
      ASSERT_EQ(call.out[3 * n + c], quadrell::in_grey_band(n) ? id[3 * n + c] : 2056) << n;
    }
  }
  std::vector<uint8_t> packed(lutcore::kImageBytes);
  lutcore::pack_lut_image(rows(call.out), packed.data());
  EXPECT_EQ(call.image, packed);
}

TEST_F(GeneratorTest, RetryRunMovesTheCurrentLutByAFractionOfTheRemainingError) {
  // A retry searches twice: first the targets on the native model (the reference L0, here the
  // identity), then the colours the display showed (L1), found 60 codes low in red at one node.
  const int node = lutcore::node_index(9, 3, 14);
  FakeSearch search;
  search.fill = [node](int nth, int n, int c) {
    const lutcore::Levels l = lutcore::node_levels(n);
    const int level[3] = {l.r, l.g, l.b};
    int code = quadrell::identity_code(level[c]);
    if (nth == 2 && n == node && c == 0) code -= 60;
    return code * 255.0 / 4095.0;
  };
  call.loop_code = kRetry;
  call.current[3 * node] = 2404;  // a LUT corrected before: identity 2304 + 100
  ASSERT_EQ(call.run(nullptr, search.runner()), quadrell::kOk);
  ASSERT_EQ(search.setups.size(), 2u);
  // The first search looks for the targets, the second for the colours shown; both on the
  // native model.
  EXPECT_EQ(search.device_4000[0], search.device_4000[1]);
  EXPECT_EQ(search.target_4000[0][0], call.target[3 * 4000]);
  EXPECT_NE(search.target_4000[1], search.target_4000[0]);
  // The current LUT moves by half (the file's coefficient) of L0 - L1 = 60, not of cur - L1.
  EXPECT_EQ(call.out[3 * node], 2434);
  EXPECT_EQ(call.out[3 * node + 1], 768);
  EXPECT_EQ(call.out[3 * 4912], 4095);
}

TEST_F(GeneratorTest, ARetryLogsOneSearchAndOnePostProcessing) {
  // The retry's search of the targets on the native model runs silently: its log is the
  // described one, with the blocks of one search and one post-processing.
  const auto count = [](const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  call.loop_code = kRetry;
  quadrell::StringSink log;
  ASSERT_EQ(call.run(&log), quadrell::kOk);
  const std::string& text = log.text();
  for (const char* block : {"buf_LUT3D17Ini設定値\n", "ClcTrans start:", "OutCLUT算出完了\n",
                            "\nlut3dNxNxNデータ確認\n", "G(0, 255, 0)\n",
                            "\n--- : Start of Post Processing ---\n",
                            "--- : End of Post Processing --- \n"}) {
    EXPECT_EQ(count(text, block), 1) << block;
  }
  EXPECT_EQ(count(text, "reference LUT"), 0);
}

TEST_F(GeneratorTest, Mode8WithSubModeAsTheFirstCallRunsOnParametersOfZero) {
  // Only a process that has made no call yet shows what the exported entry hands to its first
  // call, so the call runs in a child started afresh for it. With all parameters 0, th_cutoff
  // 0 sets every deviation next to the grey axis back to identity.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  call.mode = 8;
  call.sub_mode = 1;
  call.param_path = dir.path() + "/never-read.txt";
  const auto first_call = [this] {
    {
      const testsupport::SilencedStdout quiet;
      if (call.run_exported() != quadrell::kOk) std::_Exit(2);
    }
    const Lut id = flowtest::identity_lut();
    for (int n = 0; n < lutcore::kNodes; ++n) {
      const lutcore::Levels l = lutcore::node_levels(n);
      const int spread = std::max({l.r, l.g, l.b}) - std::min({l.r, l.g, l.b});
      for (int c = 0; c < 3; ++c) {
        if (spread <= 2 && call.out[3 * n + c] != id[3 * n + c]) std::_Exit(1);
      }
    }
    std::_Exit(0);
  };
  EXPECT_EXIT(first_call(), testing::ExitedWithCode(0), "");
}

TEST_F(GeneratorTest, Mode8WithSubModeReusesTheLastParametersWithoutDividingThemAgain) {
  quadrell::PreviousCallParameters previous;
  FakeSearch search;
  call.param_path = dir.write("lab.txt", "LAB 1 thDEF 150");
  ASSERT_EQ(call.run(previous, nullptr, search.runner()), quadrell::kOk);
  ASSERT_EQ(search.setups.size(), 1u);
  EXPECT_EQ(search.setups[0].threshold, 1.5);
  EXPECT_EQ(search.setups[0].strategy, quadrell::search::Strategy::kLab);

  Call again = call;
  again.mode = 8;
  again.sub_mode = 1;
  again.param_path = dir.path() + "/never-read.txt";
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(again.run(previous, nullptr, search.runner()), quadrell::kOk);
    EXPECT_EQ(search.setups.back().threshold, 1.5);
    EXPECT_EQ(search.setups.back().strategy, quadrell::search::Strategy::kLab);
  }
  // A file read again sets LAB back to 0 for the search.
  call.param_path = dir.write("xyz.txt", kParams);
  ASSERT_EQ(call.run(previous, nullptr, search.runner()), quadrell::kOk);
  EXPECT_EQ(search.setups.back().strategy, quadrell::search::Strategy::kTristimulus);
  // A record of its own starts from zero: mode 8 then runs the tristimulus strategy.
  quadrell::PreviousCallParameters fresh;
  ASSERT_EQ(again.run(fresh, nullptr, search.runner()), quadrell::kOk);
  EXPECT_EQ(search.setups.back().threshold, 0.0);
  EXPECT_EQ(search.setups.back().strategy, quadrell::search::Strategy::kTristimulus);
}

}  // namespace
