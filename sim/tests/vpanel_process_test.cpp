// vpanel run as a real process on a temporary folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lutcore/lut_image.h"
#include "sim/measurement.h"
#include "support/test_support.h"

namespace {

using test_support::read_file;
using test_support::RunResult;

class Vpanel : public testing::Test {
 protected:
  Vpanel() { std::filesystem::create_directories(dir_.path() / "out"); }

  RunResult run(const std::vector<std::string>& args) const {
    return test_support::run_program(std::string(PVS_BIN_DIR) + "/vpanel", args, dir_);
  }
  std::string out_folder() const { return dir_ / "out"; }
  std::string out_file(const std::string& name) const { return read_file(out_folder() + "/" + name); }
  size_t files_in_out() const { return test_support::count_entries(out_folder()); }
  std::string write(const std::string& name, const std::string& content) const {
    test_support::write_file(dir_ / name, content);
    return dir_ / name;
  }

  test_support::TempFolder dir_{"vpanel_test"};
};

std::string lut_text(const std::vector<sim::LutEntry>& lut) {
  std::string text;
  for (const sim::LutEntry& e : lut) {
    text += std::to_string(e[0]) + "," + std::to_string(e[1]) + "," + std::to_string(e[2]) + "\n";
  }
  return text;
}

std::vector<sim::LutEntry> halving_lut() {
  std::vector<sim::LutEntry> lut = sim::identity_lut3d();
  for (sim::LutEntry& e : lut) {
    for (uint16_t& v : e) v = static_cast<uint16_t>(v / 2);
  }
  return lut;
}

TEST_F(Vpanel, WritesTheAdjustAndJudgeFilesOfAUnit) {
  RunResult r = run({"measure", "--folder", out_folder(), "--kind", "adjust", "--unit", "7"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  sim::VirtualPanel panel;
  panel.params = sim::unit_panel(7);
  sim::MeasurementNoise no_noise;
  EXPECT_EQ(out_file("MeasureAdjustColor.csv"),
            sim::format_xyz_lines(sim::measure_patches(panel, sim::adjust_patches(), no_noise)));

  r = run({"measure", "--kind", "judge", "--folder", out_folder(), "--unit", "7"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(out_file("MeasureJudgeColor.csv"),
            sim::format_xyz_lines(sim::measure_patches(panel, sim::judge_patches(), no_noise)));
  EXPECT_EQ(files_in_out(), 2u);
}

TEST_F(Vpanel, MeasuresThroughTheGivenLutsAndGains) {
  const std::vector<sim::LutEntry> lut = halving_lut();
  std::vector<uint8_t> image(lutcore::kImageBytes);
  lutcore::pack_lut_image(reinterpret_cast<const uint16_t(*)[3]>(lut.data()), image.data());
  const std::string csv = write("3DLUT01.csv", lut_text(lut));
  const std::string bin = write("3DLUT01.bin", std::string(image.begin(), image.end()));

  sim::VirtualPanel panel;
  panel.params = sim::unit_panel(1);
  panel.luts.lut3d = lut;
  panel.luts.gain = {1.0, 0.5, 0.25};
  sim::MeasurementNoise no_noise;
  const std::string expected =
      sim::format_xyz_lines(sim::measure_patches(panel, sim::adjust_patches(), no_noise));
  for (const std::string& file : {csv, bin}) {
    const RunResult r = run({"measure", "--folder", out_folder(), "--kind", "adjust", "--lut", file,
                             "--gain", "1,0.5,0.25"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(out_file("MeasureAdjustColor.csv"), expected) << file;
  }

  // A 1D LUT holding every channel at code 0 leaves only the 3D LUT's black node: black.
  const std::string lut1d = write("1DLUT.csv", lut_text(std::vector<sim::LutEntry>(1024, sim::LutEntry{0, 0, 0})));
  const RunResult r = run({"measure", "--folder", out_folder(), "--kind", "judge", "--lut1d", lut1d});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string black = sim::format_xyz_lines({sim::measure(panel, {0, 0, 0})});
  const std::string judge = out_file("MeasureJudgeColor.csv");
  EXPECT_EQ(judge.substr(judge.rfind('\n', judge.size() - 2) + 1), black);
}

TEST_F(Vpanel, NoiseIsOptInAndSeeded) {
  const auto measure = [this](std::vector<std::string> extra) {
    std::vector<std::string> args = {"measure", "--folder", out_folder(), "--kind", "judge"};
    args.insert(args.end(), extra.begin(), extra.end());
    EXPECT_EQ(run(args).exit_code, 0);
    return out_file("MeasureJudgeColor.csv");
  };
  const std::string quiet = measure({});
  const std::string noisy = measure({"--noise"});
  EXPECT_NE(quiet, noisy);
  EXPECT_EQ(noisy, measure({"--noise-seed", "1"}));
  EXPECT_NE(noisy, measure({"--noise-seed", "2"}));
}

TEST_F(Vpanel, BadArgumentsAndFilesFailClearlyAndWriteNothing) {
  const std::string good_lut = write("good.csv", lut_text(sim::identity_lut3d()));
  const std::string short_lut = write("short.csv", "0,0,0\n");
  const std::string out = out_folder();
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    const char* message;
  };
  const Case cases[] = {
      {{}, 2, "no command given"},
      {{"calibrate"}, 2, "unknown command \"calibrate\""},
      {{"measure", "--kind", "adjust"}, 2, "--folder is required"},
      {{"measure", "--folder", out}, 2, "--kind is required"},
      {{"measure", "--folder", out, "--kind", "both"}, 2, "--kind must be adjust or judge"},
      {{"measure", "--folder", out, "--kind", "adjust", "--unit"}, 2, "--unit needs a value"},
      {{"measure", "--folder", out, "--kind", "adjust", "--unit", "-1"}, 2, "--unit needs a whole number"},
      {{"measure", "--folder", out, "--kind", "adjust", "--unit", "4294967296"}, 2, "--unit needs a whole number"},
      {{"measure", "--folder", out, "--kind", "adjust", "--gain", "1,1"}, 2, "--gain needs three numbers"},
      {{"measure", "--folder", out, "--kind", "adjust", "--gain", "1,1,1.5"}, 2, "--gain needs three numbers"},
      {{"measure", "--folder", out, "--kind", "adjust", "--noise", "--noise-seed", "3"}, 2, "given twice"},
      {{"measure", "--folder", out, "--kind", "adjust", "--kind", "judge"}, 2, "--kind given twice"},
      {{"measure", "--folder", out, "--kind", "adjust", "--colour"}, 2, "unknown option \"--colour\""},
      {{"measure", "--folder", "", "--kind", "adjust"}, 2, "--folder needs a non-empty value"},
      {{"measure", "--folder", out, "--kind", "adjust", "--lut", short_lut}, 3, "short.csv: 1 lines of codes, expected 4913"},
      {{"measure", "--folder", out, "--kind", "adjust", "--lut", dir_ / "none.csv"}, 3, "cannot open"},
      {{"measure", "--folder", out, "--kind", "adjust", "--lut1d", good_lut}, 3, "more than 1024 lines"},
      {{"measure", "--folder", dir_ / "missing", "--kind", "adjust"}, 4, "no folder"},
  };
  for (const Case& c : cases) {
    const RunResult r = run(c.args);
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    EXPECT_EQ(r.exit_code, c.exit_code) << shown << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << shown << "\n" << r.err;
    EXPECT_EQ(r.err.rfind("vpanel: ", 0), 0u) << shown;
    EXPECT_EQ(files_in_out(), 0u) << shown;
  }
}

TEST_F(Vpanel, HelpDescribesTheCommand) {
  const RunResult r = run({"--help"});
  EXPECT_EQ(r.exit_code, 0);
  for (const char* text : {"--kind adjust", "MeasureJudgeColor.csv", "--lut FILE", "--unit N", "--noise",
                           "Exit status"}) {
    EXPECT_NE(r.out.find(text), std::string::npos) << text;
  }
}

}  // namespace
