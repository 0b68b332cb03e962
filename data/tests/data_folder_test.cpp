/*
 * Checks the generated reference data from two sides: by running pvs_datagen as a process, and by
 * reading the folder the build made, which must exist before these tests run. settings_lines()
 * serves as the index from line number to file name, so a change in its layout has to be followed
 * by the line arithmetic here. The content tests parse the files back into numbers and compare
 * them with each other and with values computed from the colour spaces.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "data_folder.h"
#include "lutcore/colour_spaces.h"
#include "lutcore/eval_grid.h"
#include "lutcore/grid17.h"
#include "targets.h"
#include "testsupport/number_rows.h"
#include "testsupport/run_process.h"
#include "testsupport/temp_dir.h"
#include "tolerances.h"

namespace {

namespace fs = std::filesystem;
using testsupport::read_file;

const std::string kBuildDataFolder = std::string(PVS_BIN_DIR) + "/dat";

// A set makes the comparison independent of the order in which the directory is listed; a missing
// folder throws.
std::set<std::string> file_names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

TEST(DataFolder, GeneratorWritesTheSameBytesEveryTime) {
  testsupport::TempDir scratch;
  const std::string program = std::string(PVS_BIN_DIR) + "/pvs_datagen";
  // Two separate processes, so content that varies from run to run shows up as differing bytes.
  for (const char* run : {"first", "second"}) {
    const testsupport::ProcessResult r = testsupport::run_process(program, {scratch.file(run)});
    ASSERT_EQ(r.exit_status, 0) << r.err;
  }
  const std::set<std::string> names = file_names(scratch.file("first"));
  // The name sets must match first: the loop below walks only the first folder's names and would
  // miss an extra file in another.
  ASSERT_EQ(names, file_names(scratch.file("second")));
  ASSERT_EQ(names, file_names(kBuildDataFolder));  // the folder the build made
  for (const std::string& name : names) {
    const std::string first = read_file(scratch.file(("first/" + name)));
    EXPECT_EQ(first, read_file(scratch.file(("second/" + name)))) << name;
    EXPECT_EQ(first, read_file(kBuildDataFolder + "/" + name)) << name;
  }
}

TEST(DataFolder, GeneratorFailsClearly) {
  testsupport::TempDir scratch;
  const std::string program = std::string(PVS_BIN_DIR) + "/pvs_datagen";
  // A regular file standing where a parent folder is needed makes create_directories fail.
  testsupport::write_file(scratch.file("a_file"), "x");
  const testsupport::ProcessResult r = testsupport::run_process(program, {scratch.file("a_file/dat")});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.err.find("pvs_datagen: cannot create"), std::string::npos) << r.err;
  EXPECT_EQ(testsupport::run_process(program, {}).exit_status, 1);
}

TEST(DataFolder, SettingsFileNamesEveryFileAndOnlyThose) {
  const auto lines = datagen::settings_lines();
  const std::string ini = read_file(kBuildDataFolder + "/calib.ini");
  EXPECT_EQ(std::count(ini.begin(), ini.end(), '\n'), 32);
  std::set<std::string> named = {"calib.ini"};
  for (int i = 0; i < datagen::kSettingsLines; ++i) {
    const bool used = !(i == 0 || i == 8 || i >= 27);
    EXPECT_EQ(lines[i] != "unused", used) << "line " << i;
    if (used) named.insert(lines[i]);
  }
  // Equality works both ways: a named file that was not written fails, and so does a written file
  // that no line names. The set absorbs names that occur on two lines.
  EXPECT_EQ(named, file_names(kBuildDataFolder));
  EXPECT_EQ(lines[1], lines[24]);  // one panel type, one reference model
}

TEST(DataFolder, TargetsAndEvaluationFilesAgree) {
  const auto lines = datagen::settings_lines();
  for (const lutcore::StandardSpace& space : lutcore::standard_spaces()) {
    const int target_line = space.number == 7 ? 23 : space.number + 1;
    const int eval_line = space.number == 7 ? 26 : space.number + 15;
    const auto targets = testsupport::number_rows(read_file(kBuildDataFolder + "/" + lines[target_line]));
    const auto evals = testsupport::number_rows(read_file(kBuildDataFolder + "/" + lines[eval_line]));
    ASSERT_EQ(targets.size(), 4913u) << space.name;
    ASSERT_EQ(evals.size(), 69u) << space.name;

    const lutcore::Xyz white = datagen::space_white(space);
    // Node 4912 is the last one, (16, 16, 16), and column 1 is Y: the standard spaces are all
    // expected to have a 600 cd/m2 white.
    EXPECT_NEAR(targets[4912][1], 600.0, 1e-6) << space.name;
    EXPECT_NEAR(targets[4912][0], white.X, 1e-6) << space.name;
    EXPECT_NEAR(targets[4912][2], white.Z, 1e-6) << space.name;
    EXPECT_EQ(targets[0], (std::vector<double>{0, 0, 0})) << space.name;
    for (int k = 0; k < 69; ++k) {
      const auto& row = targets[lutcore::kEvalGridList[k]];
      ASSERT_EQ(evals[k].size(), 4u);
      // Column 0 is the tolerance and the rest is X, Y, Z. The match is exact because both files
      // are printed from the same target vector, so they must use the same number format.
      EXPECT_EQ(std::vector<double>(evals[k].begin() + 1, evals[k].end()), row) << space.name << " " << k;
      EXPECT_GE(evals[k][0], datagen::base_tolerance(k)) << space.name << " " << k;
      // Greys above black must get no extra tolerance, meaning the balanced nominal panel reaches
      // them to within 0.05. The black position is left out, so its tolerance may be larger.
      if (k > lutcore::kEvalBlackPosition) {
        EXPECT_EQ(evals[k][0], datagen::kGreyTolerance);
      }
    }
    // Grey nodes follow the space's tone curve: level 8 shows 0.5^gamma of the white.
    EXPECT_NEAR(targets[lutcore::node_index(8, 8, 8)][1], 600.0 * std::pow(0.5, space.gamma), 1e-5);
  }
}

TEST(DataFolder, ParameterFilesHoldEveryKeyInRange) {
  const auto lines = datagen::settings_lines();
  for (int line = 9; line <= 15; ++line) {
    // Keys are followed by their value; every other token (the comment) is skipped.
    std::istringstream text(read_file(kBuildDataFolder + "/" + lines[line]));
    const std::vector<std::string> tokens{std::istream_iterator<std::string>(text),
                                          std::istream_iterator<std::string>()};
    const std::set<std::string> keys = {"CMPmode", "thDEF", "coefA", "coefB", "NRM", "LAB",
                                        "th_cutoff", "deltaCoefRetry1", "deltaCoefRetry2",
                                        "deltaCoefRetry3"};
    std::map<std::string, double> values;
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
      if (keys.count(tokens[i]) != 0) {
        values[tokens[i]] = std::stod(tokens[i + 1]);
        // Steps over the value just read, so that it is not looked up as a key.
        ++i;
      }
    }
    // Only listed keys enter the map, so equal sizes mean that none is missing; at() below would
    // throw for a missing one.
    EXPECT_EQ(values.size(), keys.size()) << lines[line];
    EXPECT_EQ(values.at("CMPmode"), 0) << lines[line];
    EXPECT_GE(values.at("thDEF"), 0);
    EXPECT_GT(values.at("coefA"), 0);
    EXPECT_GE(values.at("coefB"), 0);
    EXPECT_EQ(values.at("NRM"), 0);
    EXPECT_EQ(values.at("LAB"), 1);
    for (const char* key : {"th_cutoff", "deltaCoefRetry1", "deltaCoefRetry2", "deltaCoefRetry3"}) {
      EXPECT_GE(values.at(key), 0.0) << key;
      EXPECT_LE(values.at(key), 1.0) << key;
    }
  }
}

}  // namespace
