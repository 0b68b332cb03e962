// calibrate run as a real process on the direct road: it starts the real driver and virtual
// panel beside it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "summary_line.h"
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
  const calibrate::ChildResult r =
      run_calibrate({"--display", "vpanel", "--retries", "1", "--unit", "1", "--folder", folder});
  EXPECT_EQ(r.exit_status, 0) << r.err << r.out;

  const std::string summary = last_line(r.out);
  calibrate_test::Summary sum;
  ASSERT_TRUE(calibrate_test::parse_summary(summary, &sum)) << summary;
  EXPECT_EQ(sum.target, "srgb");
  EXPECT_EQ(sum.passes, 2);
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
  EXPECT_NE(log.find("--kind adjust --lut " + folder + "/3DLUT01.csv --wb " + folder + "/PanelWB.csv --backlight " +
                     level + " "),
            std::string::npos);

  // Every pass's files stay: the driver's count-numbered copies and the run's own.
  for (const char* name :
       {"TargetInfomation.txt", "Target3D.txt", "TargetEva.txt", "PanelWB.csv", "PanelBacklight.txt",
        "MeasureAdjustColor_initial.csv", "MeasureAdjustColor_Count2.csv", "3DLUT01_count1.csv",
        "3DLUT01_count2.csv", "Option3DLUT00.bin", "MeasureJudgeColor_uncalibrated.csv",
        "MeasureJudgeColor_whitebalance.csv", "MeasureJudgeColor_pass1.csv",
        "MeasureJudgeColor_pass2.csv", "MeasureJudgeColor_count2.csv", "JudgeResult_count2.csv",
        "CalibrationReport.html", "calibrate.log"}) {
    EXPECT_TRUE(file_exists(folder + "/" + name)) << name;
  }
  EXPECT_NE(r.out.find("report: " + folder + "/CalibrationReport.html"), std::string::npos);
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
  // Left as it was: the request and the log, nothing after the failing step.
  EXPECT_EQ(list_dir(folder), (std::vector<std::string>{"TargetInfomation.txt", "calibrate.log"}));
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
