// vpanel run as a real process on a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <cmath>
#include <sstream>

#include "lutcore/cielab.h"
#include "lutcore/eval_grid.h"
#include "lutcore/lut_image.h"
#include "formats/backlight.h"
#include "formats/instrument_account.h"
#include "formats/lut_files.h"
#include "formats/patch_list.h"
#include "sim/measurement.h"
#include "sim/reading_time.h"
#include "formats/target_table.h"
#include "sim/model_white_balance.h"
#include "testsupport/number_rows.h"
#include "testsupport/run_process.h"
#include "testsupport/temp_dir.h"

namespace {

using lutcore::Xyz;

using testsupport::read_file;
using RunResult = testsupport::ProcessResult;

// Gives each test its own temporary directory with an "out" folder inside, which most commands get
// as --folder. Input files normally go beside "out", so that a count of its entries shows just
// what vpanel left there.
class Vpanel : public testing::Test {
 protected:
  Vpanel() { std::filesystem::create_directories(dir_.file("out")); }

  RunResult run(const std::vector<std::string>& args) const {
    return testsupport::run_process(std::string(PVS_BIN_DIR) + "/vpanel", args);
  }
  std::string out_folder() const { return dir_.file("out"); }
  std::string out_file(const std::string& name) const { return read_file(out_folder() + "/" + name); }
  size_t files_in_out() const { return testsupport::list_dir(out_folder()).size(); }
  // The name is relative to the temporary directory, so "out/Target3D.txt" places a file in
  // vpanel's own folder. The full path comes back, ready for a command line.
  std::string write(const std::string& name, const std::string& content) const {
    testsupport::write_file(dir_.file(name), content);
    return dir_.file(name);
  }

  // Runs a command line that must be refused with `exit_code` and a message holding
  // `message`; returns the command line as text for the caller's own expectations.
  std::string expect_refused(const std::vector<std::string>& args, int exit_code,
                             const std::string& message) const {
    const RunResult r = run(args);
    std::string shown;
    for (const std::string& a : args) shown += a + " ";
    EXPECT_EQ(r.exit_status, exit_code) << shown << "\n" << r.err;
    EXPECT_NE(r.err.find(message), std::string::npos) << shown << "\n" << r.err;
    // Searching backwards from position 0 can match only at the very start, so this requires the
    // message to begin with the program's name.
    EXPECT_EQ(r.err.rfind("vpanel: ", 0), 0u) << shown;
    return shown;
  }

  testsupport::TempDir dir_;
};

// Writes one line of three codes per entry, in table order. The same form serves 3D LUTs of 4913
// lines and 1D tables of 1024.
std::string lut_text(const std::vector<sim::LutEntry>& lut) {
  std::string text;
  for (const sim::LutEntry& e : lut) {
    text += std::to_string(e[0]) + "," + std::to_string(e[1]) + "," + std::to_string(e[2]) + "\n";
  }
  return text;
}

// Halves each code of the identity with integer division, so 4095 becomes 2047. The result differs
// from the identity, so a run that ignored its --lut option would give other colours than
// expected.
std::vector<sim::LutEntry> halving_lut() {
  std::vector<sim::LutEntry> lut = sim::identity_lut3d();
  for (sim::LutEntry& e : lut) {
    for (uint16_t& v : e) v = static_cast<uint16_t>(v / 2);
  }
  return lut;
}

TEST_F(Vpanel, WritesTheAdjustAndJudgeFilesOfAUnit) {
  RunResult r = run({"measure", "--folder", out_folder(), "--kind", "adjust", "--unit", "7"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  // The expected text is worked out in this process with the same simulation library, then
  // compared character for character. That covers the choice of unit, the patch order and the
  // number format in one step.
  sim::VirtualPanel panel;
  panel.params = sim::unit_panel(7);
  sim::MeasurementNoise no_noise;
  EXPECT_EQ(out_file("MeasureAdjustColor.csv"),
            formats::format_xyz_lines(sim::measure_patches(panel, sim::adjust_patches(), no_noise)));

  // The options come in another order here. The adjust file of the first run stays in the folder
  // and is part of the count at the end.
  r = run({"measure", "--kind", "judge", "--folder", out_folder(), "--unit", "7"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(out_file("MeasureJudgeColor.csv"),
            formats::format_xyz_lines(sim::measure_patches(panel, sim::judge_patches(), no_noise)));
  EXPECT_EQ(files_in_out(), 3u);  // and the instrument's time account
}

TEST_F(Vpanel, MeasuresAPatchListInItsOrder) {
  // Repeated, fractional and out-of-set patches, not a set vpanel knows.
  const std::vector<sim::CodeTriple> patches = {{4095, 0, 0}, {0, 0, 0}, {1024.5, 2048, 3000}, {4095, 0, 0}};
  const std::string list = write("patches.csv", formats::format_patch_lines(patches));
  sim::VirtualPanel panel;
  panel.params = sim::unit_panel(3);
  panel.backlight = 0.5;
  sim::MeasurementNoise no_noise;
  const std::string expected = formats::format_xyz_lines(sim::measure_patches(panel, patches, no_noise));

  // Without --out the colours go to MeasurePatchColor.csv; the second run names its own file and
  // must give the same text.
  RunResult r = run({"measure", "--folder", out_folder(), "--patches", list, "--unit", "3", "--backlight", "0.5"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(out_file("MeasurePatchColor.csv"), expected);
  r = run({"measure", "--folder", out_folder(), "--patches", list, "--unit", "3", "--backlight", "0.5", "--out",
           "Colours.csv"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(out_file("Colours.csv"), expected);
  formats::InstrumentAccount account;
  std::string error;
  ASSERT_TRUE(formats::read_instrument_account(out_folder(), &account, &error)) << error;
  // Four patches in each of two runs. The repeated red counts each time, and the account is
  // carried over from the first run to the second.
  EXPECT_EQ(account.readings, 8u);
}

TEST_F(Vpanel, MeasuresThroughTheGivenLutsAndGains) {
  const std::vector<sim::LutEntry> lut = halving_lut();
  const std::string csv = write("3DLUT01.csv", lut_text(lut));
  const std::string bin = write("3DLUT01.bin", formats::format_lut3d_image(lut));

  sim::VirtualPanel panel;
  // The commands below leave out --unit, so this also pins unit 1 as the default for measuring.
  panel.params = sim::unit_panel(1);
  panel.luts.lut3d = lut;
  panel.luts.gain = {1.0, 0.5, 0.25};
  sim::MeasurementNoise no_noise;
  const std::string expected =
      formats::format_xyz_lines(sim::measure_patches(panel, sim::adjust_patches(), no_noise));
  // The text form and the binary image hold the same LUT, so both must lead to exactly the same
  // measurements.
  for (const std::string& file : {csv, bin}) {
    const RunResult r = run({"measure", "--folder", out_folder(), "--kind", "adjust", "--lut", file,
                             "--gain", "1,0.5,0.25"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(out_file("MeasureAdjustColor.csv"), expected) << file;
  }

  // At a dimmed backlight everything the panel emits scales with it.
  panel.backlight = 0.3;
  RunResult dimmed = run({"measure", "--folder", out_folder(), "--kind", "adjust", "--lut", csv, "--gain",
                          "1,0.5,0.25", "--backlight", "0.3"});
  ASSERT_EQ(dimmed.exit_status, 0) << dimmed.err;
  EXPECT_EQ(out_file("MeasureAdjustColor.csv"),
            formats::format_xyz_lines(sim::measure_patches(panel, sim::adjust_patches(), no_noise)));
  // Back to full light, because the next command gives no --backlight.
  panel.backlight = 1.0;

  // A 1D LUT holding every channel at code 0 leaves only the 3D LUT's black node: black.
  const std::string lut1d = write("1DLUT.csv", lut_text(std::vector<sim::LutEntry>(1024, sim::LutEntry{0, 0, 0})));
  const RunResult r = run({"measure", "--folder", out_folder(), "--kind", "judge", "--lut1d", lut1d});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  // The panel here still has the halving LUT and the gains, which the command does not. Both agree
  // on black all the same: code 0 halves to 0, and a gain leaves 0 at 0.
  const std::string black = formats::format_xyz_lines({sim::measure(panel, {0, 0, 0})});
  const std::string judge = out_file("MeasureJudgeColor.csv");
  // The text ends in a newline, so the search for the previous one starts a character before it.
  // For "a\nb\n" it starts at index 2, finds the newline at 1 and leaves "b\n", the last line.
  EXPECT_EQ(judge.substr(judge.rfind('\n', judge.size() - 2) + 1), black);
}

TEST_F(Vpanel, NoiseIsOptInAndSeeded) {
  // Each run overwrites the same file, so its text is returned at once for comparison with later
  // runs.
  const auto measure = [this](std::vector<std::string> extra) {
    std::vector<std::string> args = {"measure", "--folder", out_folder(), "--kind", "judge"};
    args.insert(args.end(), extra.begin(), extra.end());
    EXPECT_EQ(run(args).exit_status, 0);
    return out_file("MeasureJudgeColor.csv");
  };
  const std::string quiet = measure({});
  const std::string noisy = measure({"--noise"});
  EXPECT_NE(quiet, noisy);
  // Plain --noise means seed 1, and the same seed must repeat the same noise in a new process.
  EXPECT_EQ(noisy, measure({"--noise-seed", "1"}));
  EXPECT_NE(noisy, measure({"--noise-seed", "2"}));
}

TEST_F(Vpanel, BadArgumentsAndFilesFailClearlyAndWriteNothing) {
  // Valid as a 3D LUT; given as --lut1d its 4913 lines make it a table of the wrong size.
  const std::string good_lut = write("good.csv", lut_text(sim::identity_lut3d()));
  const std::string short_lut = write("short.csv", "0,0,0\n");
  const std::string patches = write("patches.csv", "0,0,0\n");
  // The code 4096 is one past the highest, 4095. It stands on the second line so that the line
  // number in the message is checked too.
  const std::string bad_patches = write("bad_patches.csv", "0,0,0\n0,0,4096\n");
  const std::string out = out_folder();
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    const char* message;
  };
  // Exit status 2 stands for a wrong command line, 3 for an input file that cannot be opened or
  // used, and 4 for a folder that cannot take the output. Unit 4294967296 is 2^32, one more than
  // 32 bits can hold. The account's file name is refused as an output name because the results
  // would replace the account.
  const Case cases[] = {
      {{}, 2, "no command given"},
      {{"calibrate"}, 2, "unknown command \"calibrate\""},
      {{"measure", "--kind", "adjust"}, 2, "--folder is required"},
      {{"measure", "--folder", out}, 2, "--kind or --patches is required"},
      {{"measure", "--folder", out, "--kind", "adjust", "--patches", patches}, 2, "exclude each other"},
      {{"measure", "--folder", out, "--patches", patches, "--out", "../x.csv"}, 2, "--out needs a file name"},
      {{"measure", "--folder", out, "--patches", patches, "--out", "InstrumentTime.txt"}, 2,
       "names the instrument's time account"},
      {{"balance", "--folder", out, "--out", "InstrumentTime.txt"}, 2, "names the instrument's time account"},
      {{"measure", "--folder", out, "--patches", dir_.file("none.csv")}, 3, "cannot open"},
      {{"measure", "--folder", out, "--patches", bad_patches}, 3, "bad_patches.csv: line 2: expected three codes"},
      {{"measure", "--folder", out, "--kind", "both"}, 2, "--kind must be adjust or judge"},
      {{"measure", "--folder", out, "--kind", "adjust", "--unit"}, 2, "--unit needs a value"},
      {{"measure", "--folder", out, "--kind", "adjust", "--unit", "-1"}, 2, "--unit needs a whole number"},
      {{"measure", "--folder", out, "--kind", "adjust", "--unit", "4294967296"}, 2, "--unit needs a whole number"},
      {{"measure", "--folder", out, "--kind", "adjust", "--gain", "1,1"}, 2, "--gain needs three numbers"},
      {{"measure", "--folder", out, "--kind", "adjust", "--gain", "1,1,1.5"}, 2, "--gain needs three numbers"},
      {{"measure", "--folder", out, "--kind", "adjust", "--backlight", "0"}, 2,
       "--backlight: expected a backlight level above 0 and at most 1"},
      {{"measure", "--folder", out, "--kind", "adjust", "--backlight", "1.2"}, 2, "found \"1.2\""},
      {{"measure", "--folder", out, "--kind", "adjust", "--backlight", "2e-1"}, 2, "found \"2e-1\""},
      {{"measure", "--folder", out, "--kind", "adjust", "--noise", "--noise-seed", "3"}, 2, "given twice"},
      {{"measure", "--folder", out, "--kind", "adjust", "--kind", "judge"}, 2, "--kind given twice"},
      {{"measure", "--folder", out, "--kind", "adjust", "--colour"}, 2, "unknown option \"--colour\""},
      {{"measure", "--folder", "", "--kind", "adjust"}, 2, "--folder needs a non-empty value"},
      {{"measure", "--folder", out, "--kind", "adjust", "--lut", short_lut}, 3, "short.csv: 1 lines of codes, expected 4913"},
      {{"measure", "--folder", out, "--kind", "adjust", "--lut", dir_.file("none.csv")}, 3, "cannot open"},
      {{"measure", "--folder", out, "--kind", "adjust", "--lut1d", good_lut}, 3, "more than 1024 lines"},
      {{"measure", "--folder", dir_.file("missing"), "--kind", "adjust"}, 4, "no folder"},
  };
  for (const Case& c : cases) {
    const std::string shown = expect_refused(c.args, c.exit_code, c.message);
    // Checked after each case, so the first command that leaves a file behind is the one named in
    // the failure.
    EXPECT_EQ(files_in_out(), 0u) << shown;
  }
}

// Rows of three numbers after `skip` leading fields ("X,Y,Z" files and evaluation files).
std::vector<Xyz> xyz_rows(const std::string& text, size_t skip) {
  std::vector<Xyz> rows;
  for (const std::vector<double>& v : testsupport::number_rows(text)) {
    // at() throws on a row that is too short, which fails the test instead of reading past the
    // row's end.
    rows.push_back({v.at(skip), v.at(skip + 1), v.at(skip + 2)});
  }
  return rows;
}

TEST_F(Vpanel, BalancesToTheStandardSrgbTableAndMeasuresThroughTheTable) {
  const std::string dat = std::string(PVS_BIN_DIR) + "/dat/";
  const std::string folder = out_folder();
  // balance takes no option for its targets here: it reads Target3D.txt from the folder it is
  // given.
  write("out/Target3D.txt", read_file(dat + "Target_sRGB.csv"));
  RunResult r = run({"balance", "--folder", folder, "--unit", "4"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_NE(r.out.find("vpanel: white 600.00 cd/m2 at x 0.3127, y 0.3290"), std::string::npos) << r.out;
  // Without noise the greys land within 0.15 of the ramp (units 1 to 20 at 120 cd/m2: 0.12 at most).
  const size_t largest = r.out.find("grey ramp after balancing: max dE*ab ");
  ASSERT_NE(largest, std::string::npos) << r.out;
  // The searched text is 37 characters long, so the number starts right behind it; stod stops at
  // the first character that does not belong to the number.
  EXPECT_LT(std::stod(r.out.substr(largest + 37)), 0.15) << r.out;
  EXPECT_NE(r.out.find("measurements; wrote " + folder + "/PanelWB.csv and " + folder + "/PanelBacklight.txt"),
            std::string::npos)
      << r.out;

  // The table is the library's, for the grey ramp of the file.
  std::vector<Xyz> targets;
  std::string error;
  ASSERT_TRUE(formats::read_target_table_file(folder + "/Target3D.txt", &targets, &error)) << error;
  sim::MeasurementNoise no_noise;
  // The same balance in this process, with the unit and the grey ramp the command had and no
  // noise, so table and backlight can be compared as exact text.
  const white_balance::WhiteBalanceResult expected = sim::balance_white(sim::unit_panel(4), white_balance::grey_ramp_of(targets), no_noise);
  const std::string table = out_file("PanelWB.csv");
  EXPECT_EQ(table, formats::format_code_lines(expected.table));
  // The backlight it was found at: dimmed from full light for 600 of about 700 cd/m2.
  EXPECT_EQ(out_file("PanelBacklight.txt"), formats::format_backlight(expected.backlight));
  // 600 / 700 is about 0.86; the range leaves room for the unit's own white.
  EXPECT_GT(expected.backlight, 0.8);
  EXPECT_LT(expected.backlight, 0.95);
  EXPECT_NE(r.out.find("vpanel: backlight " + formats::format_backlight(expected.backlight)), std::string::npos) << r.out;

  // Measured through it at that backlight, the grey evaluation colours above black meet the
  // standard's targets.
  const std::string level = formats::format_backlight_level(expected.backlight);
  // Table and backlight belong together: the table was found at this level, so measuring at full
  // light would miss the targets' luminance.
  r = run({"measure", "--folder", folder, "--kind", "judge", "--unit", "4", "--wb", folder + "/PanelWB.csv",
           "--backlight", level});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  const std::vector<Xyz> shown = xyz_rows(out_file("MeasureJudgeColor.csv"), 0);
  const std::vector<Xyz> eval = xyz_rows(read_file(dat + "Eval_sRGB.csv"), 1);
  // Both files must have the 69 evaluation colours, because the loop below pairs them by row
  // number.
  ASSERT_EQ(shown.size(), 69u);
  ASSERT_EQ(eval.size(), 69u);
  // Starts one past black and ends with white, whose target is also the reference white for the
  // colour difference. Positions count from 0 here and from 1 in the message.
  for (int k = lutcore::kEvalBlackPosition + 1; k <= lutcore::kEvalWhitePosition; ++k) {
    EXPECT_LT(lutcore::delta_e_ab(shown[k], eval[k], eval[lutcore::kEvalWhitePosition]), 0.5) << "position " << k + 1;
  }

  // With noise: another table, still within reach of the targets.
  r = run({"balance", "--folder", folder, "--unit", "4", "--noise", "--out", "Noisy.csv", "--backlight-out",
           "NoisyBacklight.txt"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_NE(r.out.find("balanced unit 4 (with noise)"), std::string::npos) << r.out;
  std::vector<sim::LutEntry> noisy;
  ASSERT_TRUE(formats::parse_white_balance(out_file("Noisy.csv"), &noisy, &error)) << error;
  // Equal tables would mean that the noise never reached the balance.
  EXPECT_NE(noisy, expected.table);
  sim::VirtualPanel panel;
  panel.params = sim::unit_panel(4);
  panel.luts.white_balance = noisy;
  ASSERT_TRUE(formats::read_backlight_file(folder + "/NoisyBacklight.txt", &panel.backlight, &error)) << error;
  // Measured without noise, so that what remains of the difference comes from the table and
  // backlight found under noise.
  const std::vector<Xyz> through_noisy = sim::measure_patches(panel, sim::judge_patches(), no_noise);
  for (int k = lutcore::kEvalBlackPosition + 1; k <= lutcore::kEvalWhitePosition; ++k) {
    EXPECT_LT(lutcore::delta_e_ab(through_noisy[k], eval[k], eval[lutcore::kEvalWhitePosition]), 0.5) << "position " << k + 1;
  }
  // Target3D.txt, PanelWB.csv, PanelBacklight.txt, MeasureJudgeColor.csv, Noisy.csv, NoisyBacklight.txt,
  // InstrumentTime.txt
  EXPECT_EQ(files_in_out(), 7u);
}

TEST_F(Vpanel, BalanceReportsALoweredWhite) {
  std::string text;
  char line[96];
  // One line for each of the 17 * 17 * 17 nodes, in node order. All nodes take their luminance
  // from the red level alone, which is right for the greys, where the three levels are equal.
  for (int n = 0; n < 4913; ++n) {
    const lutcore::Levels l = lutcore::node_levels(n);
    const double y = 900.0 * std::pow(l.r / 16.0, 2.2);  // greys only matter: D65 at 900 cd/m2
    // X and Z follow from Y and the chromaticity: X = Y * x / y and Z = Y * (1 - x - y) / y. The
    // white line is thus about 855.4, 900, 980.2.
    std::snprintf(line, sizeof line, "%f,%f,%f\n", y * 0.3127 / 0.3290, y, y * (1 - 0.3127 - 0.3290) / 0.3290);
    text += line;
  }
  write("out/Target3D.txt", text);
  const RunResult r = run({"balance", "--folder", out_folder()});
  // A target white beyond the panel's reach is no failure: the balance still succeeds and says so
  // in its output.
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_NE(r.out.find("the target white, 900.00 cd/m2 at x 0.3127, y 0.3290, is brighter than the panel shows"),
            std::string::npos)
      << r.out;
}

TEST_F(Vpanel, BalanceFailuresSayWhyAndWriteNothing) {
  const std::string out = out_folder();
  // Each failure that needs its own target file has its own folder, so its count of entries is not
  // disturbed by the other cases.
  const std::string bad = dir_.file("bad"), zero = dir_.file("zero"), taken = dir_.file("taken");
  for (const std::string& f : {bad, zero, taken}) std::filesystem::create_directories(f);
  write("bad/Target3D.txt", "1,2,3\n");
  std::string zeros;
  // The right number of well-formed lines, so the file is read without complaint and the refusal
  // has to come from the check of the white.
  for (int n = 0; n < 4913; ++n) zeros += "0,0,0\n";
  write("zero/Target3D.txt", zeros);
  write("taken/Target3D.txt", read_file(std::string(PVS_BIN_DIR) + "/dat/Target_sRGB.csv"));
  // A folder where the table goes: the backlight level is not written without its table.
  std::filesystem::create_directories(taken + "/PanelWB.csv");
  // A 3D LUT has 4913 lines, too many for the table that --wb expects.
  const std::string lut3d = write("3DLUT01.csv", lut_text(sim::identity_lut3d()));
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string message;
    std::string folder;
    // Entries the folder must hold after the failure. These are the ones the test put there: none
    // in "out", the target file in "bad" and "zero", and in "taken" also the folder named
    // PanelWB.csv.
    size_t files;
  };
  // PanelWB.csv is the table's default name, so giving it to --backlight-out alone already makes
  // the two outputs clash.
  const Case cases[] = {
      {{"balance"}, 2, "--folder is required", out, 0},
      {{"balance", "--folder", out, "--kind", "judge"}, 2, "unknown option \"--kind\" for balance", out, 0},
      {{"balance", "--folder", out, "--out", "../x.csv"}, 2, "--out needs a file name in the folder", out, 0},
      {{"balance", "--folder", out, "--out", ".."}, 2, "--out needs a file name", out, 0},
      {{"balance", "--folder", out, "--backlight-out", "a/b.txt"}, 2, "--backlight-out needs a file name", out, 0},
      {{"balance", "--folder", out, "--backlight-out", "PanelWB.csv"}, 2, "name the same file", out, 0},
      {{"balance", "--folder", out, "--noise", "--noise"}, 2, "--noise given twice", out, 0},
      {{"balance", "--folder", out}, 3, "cannot open " + out + "/Target3D.txt", out, 0},
      {{"balance", "--folder", bad}, 3, "Target3D.txt: 1 lines of numbers, expected 4913", bad, 1},
      {{"balance", "--folder", zero}, 3, "the target white (16, 16, 16) needs positive X, Y and Z", zero, 1},
      {{"balance", "--folder", taken}, 4, "PanelWB.csv", taken, 2},
      {{"measure", "--folder", out, "--kind", "judge", "--wb", lut3d}, 3, "more than 1024 lines", out, 0},
  };
  for (const Case& c : cases) {
    const std::string shown = expect_refused(c.args, c.exit_code, c.message);
    EXPECT_EQ(testsupport::list_dir(c.folder).size(), c.files) << shown;
  }
}

// Uses EXPECT_TRUE because gtest's ASSERT macros return without a value and so cannot stand in a
// function that returns one. After a failed read the caller goes on with whatever the account then
// holds.
formats::InstrumentAccount account_in(const std::string& folder) {
  formats::InstrumentAccount account;
  std::string error;
  EXPECT_TRUE(formats::read_instrument_account(folder, &account, &error)) << error;
  return account;
}

// Each run adds its readings to the folder's account with the shared model; the balance counts
// every reading it took.
TEST_F(Vpanel, KeepsTheInstrumentsTimeAccountInItsFolderAcrossRuns) {
  const std::string folder = out_folder();
  RunResult r = run({"measure", "--folder", folder, "--kind", "judge", "--unit", "2"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  sim::VirtualPanel panel;
  panel.params = sim::unit_panel(2);
  sim::MeasurementNoise no_noise;
  const std::vector<lutcore::Xyz> judged = sim::measure_patches(panel, sim::judge_patches(), no_noise);
  formats::InstrumentAccount expected;
  // One account goes through both rounds, as the folder's does through both runs: whether the
  // first patch of the second round settles depends on the last patch of the first.
  for (int run_no = 0; run_no < 2; ++run_no) {
    for (size_t i = 0; i < judged.size(); ++i) {
      sim::charge_reading(sim::ReadingTimeModel{}, sim::judge_patches()[i], judged[i].Y, &expected);
    }
  }
  ASSERT_EQ(account_in(folder).readings, 69u);

  r = run({"measure", "--folder", folder, "--kind", "judge", "--unit", "2"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  const formats::InstrumentAccount account = account_in(folder);
  EXPECT_EQ(account.readings, 138u);
  EXPECT_EQ(account.settles, expected.settles);
  EXPECT_EQ(account.calibrations, 0u);
  // Counts must match exactly; the seconds are sums read back from the account's file and get a
  // small tolerance.
  EXPECT_NEAR(account.reading_s, expected.reading_s, 1e-4);
  EXPECT_NEAR(account.settle_s, expected.settle_s, 1e-4);
  EXPECT_EQ(account.last_patch, sim::judge_patches().back());

  write("out/Target3D.txt", read_file(std::string(PVS_BIN_DIR) + "/dat/Target_sRGB.csv"));
  r = run({"balance", "--folder", folder, "--unit", "2"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  const size_t said = r.out.find(" measurements;");
  ASSERT_NE(said, std::string::npos) << r.out;
  // Cuts out the word before " measurements;": the search runs back from the character before that
  // space to the space in front of the number. From "took 57 measurements;" it would take 57.
  const uint64_t balance_readings = std::stoull(r.out.substr(r.out.rfind(' ', said - 1) + 1));
  const formats::InstrumentAccount after = account_in(folder);
  EXPECT_EQ(after.readings, 138u + balance_readings);
  // The fixed part alone is 0.4 s a reading and integration adds to it, so the total must grow by
  // more than that.
  EXPECT_GT(after.reading_s, account.reading_s + 0.4 * static_cast<double>(balance_readings));
}

TEST_F(Vpanel, ABrokenAccountFailsTheRunAndIsLeftAsItWas) {
  const std::string broken = "Readings=lots\n";
  write("out/InstrumentTime.txt", broken);
  expect_refused({"measure", "--folder", out_folder(), "--kind", "adjust"}, 3, "InstrumentTime.txt: line 1");
  EXPECT_EQ(out_file("InstrumentTime.txt"), broken);
  // The one entry is the broken account itself.
  EXPECT_EQ(files_in_out(), 1u);  // no measurement file
}

TEST_F(Vpanel, HelpDescribesTheCommand) {
  const RunResult r = run({"--help"});
  EXPECT_EQ(r.exit_status, 0);
  // Fragments of the help text, not whole lines: its wording may change as long as these options,
  // file names and the exit status section stay in it.
  for (const char* text : {"--kind adjust", "MeasureJudgeColor.csv", "--lut FILE", "--unit N", "--noise",
                           "vpanel balance", "Target3D.txt", "--wb FILE", "--out NAME", "PanelWB.csv",
                           "--backlight X", "--backlight-out NAME", "PanelBacklight.txt",
                           "Exit status"}) {
    EXPECT_NE(r.out.find(text), std::string::npos) << text;
  }
}

}  // namespace
