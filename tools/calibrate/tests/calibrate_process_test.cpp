// calibrate run as a real process on the direct road: it starts the real driver and virtual
// panel beside it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "summary_line.h"
#include "time_account_check.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_dir.h"

namespace {

using testsupport::file_exists;
using testsupport::list_dir;
using testsupport::TempDir;

using calibrate_test::last_line;
using calibrate_test::run_calibrate;

// The default target (sRGB at 120 cd/m2) on unit 1: with the backlight dimmed to the target
// white and the factory-state Base3D model, the chain brings every colour within its tolerance
// after one retry with a wide margin (largest dE*ab about 0.4 against 3 and 4).
TEST(CalibrateRun, ShortCalibrationPassesItsTolerances) {
  TempDir dir;
  const std::string folder = dir.file("run");
  // Two retries allowed; the second pass ends within what noise explains, so no third is taken.
  const calibrate::ChildResult r = run_calibrate({"--display", "vpanel", "--unit", "1", "--folder", folder});
  EXPECT_EQ(r.exit_status, 0) << r.err << r.out;

  const std::string summary = last_line(r.out);
  calibrate_test::Summary sum;
  ASSERT_TRUE(calibrate_test::parse_summary(summary, &sum)) << summary;
  EXPECT_EQ(sum.target, "srgb");
  EXPECT_EQ(sum.passes, 2);
  EXPECT_NE(r.out.find("[pass 2] mean dE*ab within 0.20: no further pass\n"), std::string::npos) << r.out;
  EXPECT_LT(sum.mean_after, sum.mean_before / 10.0) << summary;
  EXPECT_EQ(sum.verdict, "PASS");
  EXPECT_NE(r.out.find("within 0.000000"), std::string::npos)  // mode 3 agrees with the table
      << r.out;
  // Every measurement after the white balance is taken at the backlight it was found at.
  const std::string backlight = testsupport::read_file(folder + "/PanelBacklight.txt");
  ASSERT_FALSE(backlight.empty());
  const std::string level = backlight.substr(0, backlight.size() - 1);
  EXPECT_NE(r.out.find("[white balance] backlight " + level + "\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("PanelWB.csv at backlight " + level), std::string::npos) << r.out;
  const std::string log = testsupport::read_file(folder + "/calibrate.log");
  EXPECT_NE(log.find("--out VpanelColours.csv --lut " + folder + "/3DLUT01.csv --wb " + folder +
                     "/PanelWB.csv --backlight " + level + " "),
            std::string::npos);

  // Every pass's files stay: the driver's count-numbered copies and the run's own; the
  // evaluations only of the panel as it comes and of the last pass.
  for (const char* name :
       {"TargetInfomation.txt", "Target3D.txt", "TargetEva.txt", "PanelWB.csv", "PanelBacklight.txt",
        "MeasureAdjustColor_initial.csv", "MeasureAdjustColor_Count2.csv", "3DLUT01_count1.csv",
        "3DLUT01_count2.csv", "Option3DLUT00.bin", "MeasureJudgeColor_uncalibrated.csv",
        "MeasureJudgeColor_pass2.csv", "MeasureJudgeColor_count2.csv", "JudgeResult_count2.csv",
        "CalibrationReport.html", "calibrate.log"}) {
    EXPECT_TRUE(file_exists(folder + "/" + name)) << name;
  }
  // What the run passed to vpanel for each measurement is gone.
  EXPECT_FALSE(file_exists(folder + "/VpanelPatches.csv"));
  EXPECT_FALSE(file_exists(folder + "/VpanelColours.csv"));
  for (const char* name : {"MeasureJudgeColor_whitebalance.csv", "MeasureJudgeColor_pass1.csv",
                           "MeasureAdjustColor_Count3.csv"}) {
    EXPECT_FALSE(file_exists(folder + "/" + name)) << name;
  }
  // The instrument's readings and modelled time: per stage and in all, as its account counts them.
  const auto readings = calibrate_test::expect_time_account(
      r.out, testsupport::read_file(folder + "/CalibrationReport.html"), folder);
  EXPECT_EQ(readings.at("uncalibrated"), 69u);
  EXPECT_GT(readings.at("white balance"), 17u);  // the balance's model readings and its grey check
  EXPECT_LT(readings.at("white balance"), 69u);
  EXPECT_EQ(readings.at("pass 1"), 125u);
  EXPECT_EQ(readings.at("pass 2"), 194u);
  EXPECT_EQ(readings.count("pass 3"), 0u);
  EXPECT_NE(r.out.find("report: " + folder + "/CalibrationReport.html"), std::string::npos);
}

// Evaluating every step only adds measurements: the LUTs, and so the final figures, are those of
// a run that evaluates the ends only.
TEST(CalibrateRun, EveryEvaluationAddsTheIntermediateSetsAndChangesNoResult) {
  TempDir dir;
  const std::string ends = dir.file("ends"), every = dir.file("every");
  const calibrate::ChildResult a = run_calibrate({"--display", "vpanel", "--retries", "1", "--folder", ends});
  const calibrate::ChildResult b =
      run_calibrate({"--display", "vpanel", "--retries", "1", "--evaluate", "every", "--folder", every});
  ASSERT_EQ(a.exit_status, 0) << a.err << a.out;
  ASSERT_EQ(b.exit_status, 0) << b.err << b.out;
  EXPECT_EQ(testsupport::read_file(ends + "/JudgeResult_count2.csv"),
            testsupport::read_file(every + "/JudgeResult_count2.csv"));
  for (const char* name : {"MeasureJudgeColor_whitebalance.csv", "MeasureJudgeColor_pass1.csv"}) {
    EXPECT_FALSE(file_exists(ends + "/" + name)) << name;
    EXPECT_TRUE(file_exists(every + "/" + name)) << name;
  }
  const auto readings = calibrate_test::expect_time_account(
      b.out, testsupport::read_file(every + "/CalibrationReport.html"), every);
  EXPECT_EQ(readings.at("pass 1"), 194u);
  EXPECT_EQ(readings.at("pass 2"), 194u);
  EXPECT_NE(b.out.find("\nwhite balance "), std::string::npos) << b.out;  // its row in the table
}

TEST(CalibrateRun, AFailingStepStopsTheRunAndSaysWhy) {
  TempDir dir;
  const std::string folder = dir.file("run");
  // Red at x 0.31 does not lie beyond the white at x 0.3127: the library refuses the primaries.
  const calibrate::ChildResult r = run_calibrate(
      {"--display", "vpanel", "--primaries", "0.31,0.33,0.3,0.6,0.15,0.06", "--white", "0.3127,0.329", "--folder", folder});
  EXPECT_EQ(r.exit_status, 3);
  EXPECT_NE(r.err.find("step failed: target generation"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("result code -182: custom primaries not arranged around the white point"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.out.find("calibration:"), std::string::npos);
  // Left as it was: the request and the log, nothing after the failing step; the log the
  // message points to holds the failure.
  EXPECT_EQ(list_dir(folder), (std::vector<std::string>{"TargetInfomation.txt", "calibrate.log"}));
  EXPECT_NE(testsupport::read_file(folder + "/calibrate.log").find("# step failed: target generation: "),
            std::string::npos);
  EXPECT_NE(r.err.find("is in " + folder + "/calibrate.log"), std::string::npos) << r.err;
}

// A display on a port that cannot be opened: the failure names the device and the system's
// reason, and the log says so before the run stops.
TEST(CalibrateRun, APortThatCannotBeOpenedIsNamedAndLogged) {
  TempDir dir;
  const std::string folder = dir.file("run"), device = dir.file("ttyS8");
  const testsupport::ScopedEnv screen("PVS_SIM_DIR", dir.path());
  const testsupport::ScopedEnv host("PVS_HOST_DIR", dir.path());
  const testsupport::ScopedEnv logs("PVS_PROGRAMDATA", dir.path());
  const testsupport::ScopedEnv port("PVS_COM9", device);
  const calibrate::ChildResult r = run_calibrate({"--display", "COM9", "--folder", folder});
  EXPECT_EQ(r.exit_status, 3);
  const std::string reason = device + ": No such file or directory";
  EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
  const std::string log = testsupport::read_file(folder + "/calibrate.log");
  EXPECT_NE(log.find("# step failed: display: display COM9: "), std::string::npos) << log;
  EXPECT_NE(log.find(reason), std::string::npos) << log;
  EXPECT_EQ(r.out.find("unit"), std::string::npos) << r.out;  // a display on a port is no simulated unit
}

// make run's job: a folder of its own per run, never one of an earlier run, and a link to the
// latest; a refused command line prints only the error and leaves nothing behind.
TEST(RunMain, EveryRunKeepsAFolderOfItsOwn) {
  TempDir build;
  ASSERT_EQ(::symlink(PVS_BIN_DIR, build.file("bin").c_str()), 0);
  const std::string script = std::string(PVS_SOURCE_DIR) + "/tools/run-main.sh";
  const std::vector<std::string> quick = {"--display", "vpanel", "--retries", "0"};
  const auto run_main = [&](std::vector<std::string> options) {
    options.insert(options.begin(), {script, build.path()});
    return calibrate::run_child("/bin/bash", options);
  };
  const calibrate::ChildResult first = run_main(quick);
  const calibrate::ChildResult second = run_main(quick);
  EXPECT_EQ(first.exit_status, 0) << first.err;
  EXPECT_EQ(second.exit_status, 0) << second.err;
  const std::vector<std::string> runs = list_dir(build.file("run"));
  ASSERT_EQ(runs.size(), 3u);  // two runs, however close in time, and the link
  EXPECT_EQ(runs[2], "latest");
  for (size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(runs[k].rfind("calibrate-", 0), 0u) << runs[k];
    EXPECT_TRUE(file_exists(build.file("run/" + runs[k] + "/CalibrationReport.html"))) << runs[k];
  }
  const std::string latest = build.file("run/latest");
  char target[256] = {};
  ASSERT_GT(::readlink(latest.c_str(), target, sizeof target - 1), 0);
  EXPECT_NE(second.out.find("working folder: " + build.file(std::string("run/") + target) + " "), std::string::npos) << second.out;
  EXPECT_EQ(first.out.find(target), std::string::npos);

  const calibrate::ChildResult bad = run_main({"--retries", "many"});
  EXPECT_NE(bad.exit_status, 0);
  EXPECT_EQ(bad.out, "");
  EXPECT_NE(bad.err.find("--retries needs"), std::string::npos) << bad.err;
  const calibrate::ChildResult elsewhere = run_main({"--folder", build.file("mine")});  // the run's own only
  EXPECT_EQ(elsewhere.exit_status, 2);
  EXPECT_FALSE(file_exists(build.file("mine")));
  EXPECT_EQ(list_dir(build.file("run")), runs);
  char after[256] = {};
  ASSERT_GT(::readlink(latest.c_str(), after, sizeof after - 1), 0);
  EXPECT_STREQ(after, target);
}

TEST(CalibrateRun, RefusesAFolderInUseAndABadCommandLine) {
  TempDir dir;
  dir.write("used/3DLUT01.csv", "old\n");
  const calibrate::ChildResult used = run_calibrate({"--folder", dir.file("used")});
  EXPECT_EQ(used.exit_status, 3);
  EXPECT_NE(used.err.find("is not empty"), std::string::npos) << used.err;
  EXPECT_EQ(used.err.find("calibrate.log"), std::string::npos) << used.err;  // it wrote none
  EXPECT_EQ(list_dir(dir.file("used")), std::vector<std::string>{"3DLUT01.csv"});

  const calibrate::ChildResult bad = run_calibrate({"--retries", "many"});
  EXPECT_EQ(bad.exit_status, 2);
  EXPECT_NE(bad.err.find("--retries needs"), std::string::npos) << bad.err;
}

}  // namespace
