/*
 * Checks the readers that follow a settings file to the data files it names and load target
 * tables, judging tolerances, the Base3D table and the difference LUT. The tests write files
 * through one folder object and read them through the library's own folder object for the same
 * path. Negative results tell which step failed, and prefilled tables show which entries a reader
 * really wrote. The Base3D table carries over from one library folder object to the next, so what
 * an earlier read loaded can show up in a later one.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>

#include <vector>

#include "data_folder.h"
#include "lutcore/log.h"
#include "record_fixture.h"
#include "settings_readers.h"

namespace {

using vornade_test::DataFolder;
using vornade_test::xyz_value;
using namespace vornade;

// Each settings line names a file called after its own line number.
std::map<int, std::string> numbered_lines() {
  // With these names, the file a reader opens reveals which settings line it used.
  std::map<int, std::string> lines;
  for (int i = 0; i < 32; ++i) lines[i] = "line" + std::to_string(i);
  return lines;
}

// Member order matters: the library's folder is initialised from the temporary folder's path, and
// the log from the address of its sink, so dat and log_text must come first. The tables start at
// -1, a value the test files never hold, to expose entries that were not written.
class SettingsReaders : public testing::Test {
 protected:
  DataFolder dat;
  vornade::DataFolder folder{dat.folder().c_str()};
  lutcore::StringSink log_text;
  const lutcore::Log log{&log_text};
  std::vector<double> targets = std::vector<double>(3 * 4913, -1.0);
  std::vector<double> evals = std::vector<double>(3 * 69, -1.0);
  double (*t())[3] { return reinterpret_cast<double(*)[3]>(targets.data()); }
  double (*e())[3] { return reinterpret_cast<double(*)[3]>(evals.data()); }
};

// An empty name means the slot is not used by that code. Code 0 fills all four slots and code 18
// two; the other codes listed fill only the first.
TEST_F(SettingsReaders, FileNamesFollowTheLineMap) {
  dat.settings(numbered_lines());
  struct Case {
    int code;
    const char* base3d;
    std::vector<std::string> params;
  } cases[] = {
      {0, "line1", {"line9", "line10", "line11", "line12"}},
      {1, "line1", {"line9", "", "", ""}},
      {14, "line1", {"line12", "", "", ""}},
      {6, "line1", {"line14", "", "", ""}},
      {17, "line24", {"line15", "", "", ""}},
      {37, "line24", {"line15", "", "", ""}},
      {18, "line24", {"line15", "line25", "", ""}},
      {20, "line1", {"line15", "", "", ""}},
      {33, "line1", {"line11", "", "", ""}},
  };
  for (const auto& c : cases) {
    FileNames names;
    ASSERT_EQ(ReadFileNames(folder, c.code, &names), 0);
    EXPECT_EQ(names.base3d, c.base3d) << c.code;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(names.params[k], c.params[k]) << c.code << " slot " << k;
  }
}

TEST_F(SettingsReaders, StandardTargetsComeFromTheirLines) {
  dat.settings(numbered_lines());
  struct Case {
    int code;
    int target_line;
    int eval_line;
  } cases[] = {{1, 2, 16}, {14, 5, 19}, {6, 7, 21}, {17, 23, 26}, {8, 9, 23}};
  for (const auto& c : cases) {
    // Scaling by the code gives each case its own values, so data from another case's file would
    // not match.
    const double scale = c.code;
    dat.xyz_file("line" + std::to_string(c.target_line), 4913, scale);
    // Evaluation rows carry one field ahead of X, Y and Z; the target reader skips it, so
    // component 0 is still X.
    dat.xyz_file("line" + std::to_string(c.eval_line), 69, scale, "2.5,");
    // The sink collects the text of all cases, so only what this call added is compared.
    const size_t before = log_text.text().size();
    ASSERT_EQ(ReadStdTargets(folder, log, c.code, t(), e()), 0) << c.code;
    EXPECT_EQ(log_text.text().substr(before), "i1:strt\ni2:strt");
    EXPECT_FLOAT_EQ(static_cast<float>(t()[4912][2]), static_cast<float>(xyz_value(4912, 2, scale)));
    EXPECT_FLOAT_EQ(static_cast<float>(e()[68][0]), static_cast<float>(xyz_value(68, 0, scale)));
  }
}

// The codes follow the order of the steps: -1 for the settings file, -2 for a code with no
// standard tables, -3 for the target file and -4 for the evaluation file.
TEST_F(SettingsReaders, StandardTargetFailures) {
  EXPECT_EQ(ReadStdTargets(folder, log, 1, t(), e()), -1);  // no settings file
  dat.settings(numbered_lines());
  EXPECT_EQ(ReadStdTargets(folder, log, 0, t(), e()), -2);
  EXPECT_EQ(ReadStdTargets(folder, log, 1, t(), e()), -3);
  dat.xyz_file("line2", 4913, 1.0);
  EXPECT_EQ(ReadStdTargets(folder, log, 1, t(), e()), -4);
  dat.write("line16", "1,2,3,4\n1,2,x,4\n");  // malformed: counts as unreadable
  EXPECT_EQ(ReadStdTargets(folder, log, 1, t(), e()), -4);
  dat.write("line16", "1,2,3\n");  // too few fields
  EXPECT_EQ(ReadStdTargets(folder, log, 1, t(), e()), -4);
  dat.write("line16", "1,,3,4\n");  // an empty field is a field
  EXPECT_EQ(ReadStdTargets(folder, log, 1, t(), e()), -4);
  // The target file was complete in the last four calls, so this also shows that targets are held
  // back until the evaluation file has been read successfully.
  for (double v : targets) ASSERT_EQ(v, -1.0);  // a failed read writes nothing
}

TEST_F(SettingsReaders, OnlyRegularFilesAreRead) {
  // A fifo in place of a file is refused like a missing one, without waiting for a writer.
  ::mkfifo(dat.file("calib.ini").c_str(), 0600);
  EXPECT_EQ(ReadStdTargets(folder, log, 1, t(), e()), -1);
  // The fifo has to go before the real settings are written: opening a fifo for writing waits for
  // a reader, and none is there.
  std::remove(dat.file("calib.ini").c_str());
  dat.settings(numbered_lines());
  ::mkfifo(dat.file("line2").c_str(), 0600);
  EXPECT_EQ(ReadStdTargets(folder, log, 1, t(), e()), -3);
  EXPECT_EQ(ReadBase3D(folder, dat.file("line2")), -1);
  EXPECT_EQ(ReadBase3D(folder, dat.path()), -1);  // a folder
}

TEST_F(SettingsReaders, StandardTargetsPrintNothingUntilBothFilesOpen) {
  dat.settings(numbered_lines());
  EXPECT_EQ(ReadStdTargets(folder, log, 1, t(), e()), -3);  // no target file
  dat.xyz_file("line2", 4913, 1.0);
  EXPECT_EQ(ReadStdTargets(folder, log, 1, t(), e()), -4);  // no evaluation file
  // Neither message may appear on its own, even when the target file was fine and only the
  // evaluation file is missing.
  EXPECT_EQ(log_text.text(), "");
}

TEST_F(SettingsReaders, ShortFilesKeepWhatFollowsAndLongFilesAreCut) {
  dat.settings(numbered_lines());
  // The table has room for 4913 rows, so the last 87 must be dropped rather than written past its
  // end.
  dat.xyz_file("line2", 5000, 1.0);
  // Also covers blanks around a number and exponent form: after the leading 9, " 1e1 " reads as
  // 10.
  dat.write("line16", "9, 1e1 ,20,30  \r\n9,1,2,3\n\n\n");  // CR LF and trailing blank lines
  ASSERT_EQ(ReadStdTargets(folder, log, 1, t(), e()), 0);
  EXPECT_EQ(t()[4912][0], xyz_value(4912, 0, 1.0));
  EXPECT_EQ(e()[0][0], 10.0);
  EXPECT_EQ(e()[0][2], 30.0);
  EXPECT_EQ(e()[1][2], 3.0);
  // The blank lines count neither as rows nor as errors, so the third row keeps its prefill.
  EXPECT_EQ(e()[2][0], -1.0);
}

TEST_F(SettingsReaders, AShortSettingsFileFailsTheFileOfAMissingLine) {
  auto lines = numbered_lines();
  dat.settings(lines, 20);
  dat.xyz_file("line2", 4913, 1.0);
  EXPECT_EQ(ReadStdTargets(folder, log, 7, t(), e()), -3);  // line 23 is missing
  EXPECT_EQ(ReadStdTargets(folder, log, 1, t(), e()), -4);  // line 16 names nothing yet
  double tolerances[69];
  EXPECT_EQ(ReadJudgeRef(folder, 20, e(), tolerances), -2);  // line 22 is missing
}

TEST_F(SettingsReaders, JudgeReferencePicksItsLineAndKeepsTargetsOfTheToleranceFile) {
  dat.settings(numbered_lines());
  dat.xyz_file("line17", 69, 2.0, "4,");
  dat.xyz_file("line26", 69, 7.0, "5,");
  std::string tolerance_file;
  // For codes 20 and 31 only the first field is used, so text after it does no harm. In the other
  // files the tolerance is followed by X, Y and Z, which replace the caller's targets.
  for (int i = 0; i < 60; ++i) tolerance_file += "3.5,ignored\n";
  dat.write("line22", tolerance_file);
  struct Case {
    int code;
    double tolerance;
    double target_scale;  // 0: the caller's targets stay
  } cases[] = {{0, 4, 2.0}, {2, 4, 2.0}, {17, 5, 7.0}, {37, 5, 7.0}, {20, 3.5, 0}, {31, 3.5, 0}};
  for (const auto& c : cases) {
    // Without this reset, targets loaded by an earlier case would remain and hide whether codes 20
    // and 31 leave them alone.
    std::fill(evals.begin(), evals.end(), -1.0);
    double tolerances[69] = {};
    ASSERT_EQ(ReadJudgeRef(folder, c.code, e(), tolerances), 0) << c.code;
    EXPECT_EQ(tolerances[0], c.tolerance) << c.code;
    EXPECT_EQ(e()[5][1], c.target_scale == 0 ? -1.0 : xyz_value(5, 1, c.target_scale)) << c.code;
  }
  // Starts from zeros again so that entries 60 to 68, which the file does not reach, can be told
  // apart.
  double tolerances[69] = {};
  ASSERT_EQ(ReadJudgeRef(folder, 20, e(), tolerances), 0);
  EXPECT_EQ(tolerances[59], 3.5);
  EXPECT_EQ(tolerances[60], 0.0);  // past the end of a 60-line file
  EXPECT_EQ(ReadJudgeRef(folder, 1, e(), tolerances), -2);  // line 16 names no file here
}

TEST_F(SettingsReaders, Base3DAndDifferenceTable) {
  dat.xyz_file("base", 4913, 0.5);
  ASSERT_EQ(ReadBase3D(folder, dat.file("base")), 0);
  EXPECT_EQ(folder.base3d().node[100][1], xyz_value(100, 1, 0.5));
  EXPECT_EQ(ReadBase3D(folder, dat.file("absent")), -1);
  // The first row is valid, yet the bad second row must reject the whole file.
  dat.write("bad", "1,2,3\nnan,2,3\n");
  EXPECT_EQ(ReadBase3D(folder, dat.file("bad")), -1);
  EXPECT_EQ(folder.base3d().node[1][1], xyz_value(1, 1, 0.5));  // unchanged by the bad file
  EXPECT_EQ(ReadBase3D(folder, dat.path()), -1);                   // a folder is no Base3D file

  std::vector<uint16_t> lut(3 * 4913, 7);
  auto rows = reinterpret_cast<uint16_t(*)[3]>(lut.data());
  // Differences are stored with an offset of 32768 and limited to 16 bits: -5 becomes 32763, 40000
  // ends at 65535 and -40000 at 0. The result is the number of rows read, and rows beyond it keep
  // their contents.
  dat.write("diff", "0,-5,40000\n-40000,12,-32768\n");
  EXPECT_EQ(ReadDiffTable(dat.file("diff"), rows), 2);
  EXPECT_EQ(rows[0][0], 32768);
  EXPECT_EQ(rows[0][1], 32763);
  EXPECT_EQ(rows[0][2], 65535);
  EXPECT_EQ(rows[1][0], 0);
  EXPECT_EQ(rows[1][2], 0);
  EXPECT_EQ(rows[2][0], 7);
  EXPECT_EQ(ReadDiffTable(dat.file("absent"), rows), 0);
  dat.write("diff", "1,2\n");
  // A malformed file gives 0, just like a missing one.
  EXPECT_EQ(ReadDiffTable(dat.file("diff"), rows), 0);
}

// The table builds up across calls: after the short file, rows 0 to 9 come from it and the rest
// from the full file. The third folder object sees this merged table, not only the rows of the
// file read last, so tests that need known entries must load a full file.
TEST_F(SettingsReaders, ACallStartsFromTheBase3DTableTheProcessReadLast) {
  dat.xyz_file("base", 4913, 0.5);
  ASSERT_EQ(ReadBase3D(folder, dat.file("base")), 0);
  // A later call reads a short file: the entries past its end are those read before.
  vornade::DataFolder later(dat.folder().c_str());
  dat.xyz_file("short", 10, 3.0);
  ASSERT_EQ(ReadBase3D(later, dat.file("short")), 0);
  EXPECT_EQ(later.base3d().node[9][0], xyz_value(9, 0, 3.0));
  EXPECT_EQ(later.base3d().node[10][0], xyz_value(10, 0, 0.5));
  // A call whose file fails works with the table read last.
  vornade::DataFolder failing(dat.folder().c_str());
  EXPECT_EQ(ReadBase3D(failing, dat.file("absent")), -1);
  EXPECT_EQ(failing.base3d().node[5][2], xyz_value(5, 2, 3.0));
  EXPECT_EQ(failing.base3d().node[4912][2], xyz_value(4912, 2, 0.5));
}

// An empty name gives an empty path instead of the folder itself, and a name that is too long
// gives an empty path too. An overlong folder text is cut to 511 characters instead of being
// refused.
TEST(DataFolderPaths, AreLimited) {
  const vornade::DataFolder folder("/d/");
  EXPECT_EQ(folder.path("calib.ini"), "/d/calib.ini");
  EXPECT_EQ(folder.path(""), "");
  EXPECT_EQ(folder.path(std::string(600, 'a')), "");
  EXPECT_EQ(vornade::DataFolder(std::string(600, 'f').c_str()).folder().size(), 511u);
}

}  // namespace
