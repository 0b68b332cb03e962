// calibrate with its patches in the patch window, on a virtual X server of the test's own: every
// patch goes window -> X server -> the simulated display's video input -> the simulated
// instrument, as real processes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/simulated_video_patches.h"
#include "lutcore/patch_codes.h"
#include "run/work_files.h"
#include "sim/display_state.h"
#include "summary_line.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_dir.h"
#include "testsupport/xvfb_test.h"

namespace {

using calibrate_test::last_line;
using calibrate_test::run_calibrate;
using testsupport::TempDir;

class CalibrateWindowRun : public testsupport::XvfbTest<320, 240> {
 protected:
  TempDir dir;
};

calibrate_test::Summary summary_of(const calibrate::ChildResult& r) {
  calibrate_test::Summary sum;
  EXPECT_TRUE(calibrate_test::parse_summary(last_line(r.out), &sum)) << r.err << r.out;
  return sum;
}

calibrate::EvalSet eval_set(const std::string& path) {
  calibrate::EvalSet set{};
  std::string error;
  EXPECT_TRUE(calibrate::read_eval_set(path, &set, &error)) << error;
  return set;
}

TEST_F(CalibrateWindowRun, EveryPatchTravelsThroughTheScreenAndTheFiguresAreTheFileRoadsWithin8BitRounding) {
  const std::string window_folder = dir.file("window"), file_folder = dir.file("file");
  const calibrate::ChildResult window = run_calibrate(
      {"--display", "sim", "--patches", "window", "--settle", "0", "--retries", "0", "--folder", window_folder});
  ASSERT_EQ(window.exit_status, 0) << window.err << window.out;
  const calibrate::ChildResult file =
      run_calibrate({"--display", "sim", "--retries", "0", "--folder", file_folder});
  ASSERT_EQ(file.exit_status, 0) << file.err;

  const std::string log = testsupport::read_file(window_folder + "/calibrate.log");
  EXPECT_NE(log.find("--video-input " + xvfb->display()), std::string::npos) << log.substr(0, 3000);
  EXPECT_NE(log.find("# the patch window fullscreen on output 0 of the X display " + xvfb->display() +
                     " (320x240, 8 bits a channel)"),
            std::string::npos);
  EXPECT_NE(log.find("# the patch window closed (exit status 0)"), std::string::npos);

  // The panel as it comes measured each evaluation colour at its 8-bit code, widened again by
  // the display: the run wrote none of these patches, the screen carried them.
  const std::vector<lutcore::CodeTriple> patches = lutcore::judge_patches();
  const calibrate::EvalSet through_window = eval_set(window_folder + "/MeasureJudgeColor_uncalibrated.csv");
  const calibrate::EvalSet through_file = eval_set(file_folder + "/MeasureJudgeColor_uncalibrated.csv");
  int rounded_apart = 0;
  for (size_t k = 0; k < patches.size(); ++k) {
    const auto code = [&](int c) { return static_cast<uint32_t>(patches[k][c]); };
    const patch_window::Drive shown = calibrate::received_drive({code(0), code(1), code(2)}, 8);
    sim::DisplayState state;
    state.unit = 1;
    state.patch = {double(shown.r), double(shown.g), double(shown.b)};
    const lutcore::Xyz expected = sim::display_emission(state);
    EXPECT_NEAR(through_window[k].Y, expected.Y, 1e-5 * expected.Y + 1e-6) << "colour " << k + 1;
    EXPECT_NEAR(through_window[k].X, expected.X, 1e-5 * expected.X + 1e-6) << "colour " << k + 1;
    rounded_apart += through_window[k].Y != through_file[k].Y;
  }
  EXPECT_GT(rounded_apart, 0) << "the file road shows the 12-bit codes themselves";

  // The run's figures are the file road's within the 8-bit rounding: the panel as it comes, and
  // the calibrated result, which passes on both (the white balance fits its model to the codes
  // the screen carried, and the tables it loads keep their 12 bits).
  const calibrate_test::Summary w = summary_of(window), f = summary_of(file);
  EXPECT_EQ(w.verdict, "PASS") << last_line(window.out);
  EXPECT_NEAR(w.mean_before, f.mean_before, 0.5);
  EXPECT_NEAR(w.max_before, f.max_before, 0.5);
  EXPECT_NEAR(w.mean_after, f.mean_after, 0.2) << last_line(window.out) << "\n" << last_line(file.out);
  EXPECT_NEAR(w.max_after, f.max_after, 0.5) << last_line(window.out) << "\n" << last_line(file.out);
}

// A display on a port needs no simulator's state folder with the window; a window that cannot
// open stops the run before the display is touched.
TEST_F(CalibrateWindowRun, APortWithTheWindowNeedsNoStateFolderAndAWindowThatCannotOpenStopsTheRun) {
  const testsupport::ScopedEnv no_state(sim::kDisplayStateVariable, std::nullopt);
  const testsupport::ScopedEnv no_port("PVS_COM7", dir.file("no-such-port"));
  const calibrate::ChildResult past_the_window =
      run_calibrate({"--display", "COM7", "--patches", "window", "--folder", dir.file("port")});
  EXPECT_EQ(past_the_window.exit_status, 3);
  EXPECT_NE(past_the_window.err.find("calibrate: step failed: display\n  display COM7: "), std::string::npos)
      << past_the_window.err;

  const testsupport::ScopedEnv no_server("DISPLAY", ":4093");
  const calibrate::ChildResult no_window =
      run_calibrate({"--display", "COM7", "--patches", "window", "--folder", dir.file("no-window")});
  EXPECT_EQ(no_window.exit_status, 3);
  EXPECT_NE(no_window.err.find("calibrate: step failed: patches\n  the patch window opened no window on the X "
                               "display \":4093\" (DISPLAY) (exit status 3): patch_window: no screen: "),
            std::string::npos)
      << no_window.err;
}

}  // namespace
