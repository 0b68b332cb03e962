// The patch sources of the device road: the patch window as a process (under a virtual X
// server of the test's own), and the wait for a simulated display's video input.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "devices/patch_window_process.h"
#include "devices/simulated_video_patches.h"
#include "sim/display_state.h"
#include "step_failure.h"
#include "testsupport/temp_dir.h"
#include "testsupport/xvfb_test.h"

namespace {

using patch_window::Drive;

TEST(PatchWindowProcess, ReadsOnlyAWholeReadyLine) {
  const auto info = calibrate::parse_ready_line("ready 1920x1080 bits=10 vsync=1");
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->width, 1920);
  EXPECT_EQ(info->height, 1080);
  EXPECT_EQ(info->bits, 10);
  EXPECT_TRUE(info->vsync);
  for (const char* line : {"", "ready", "ready 1920x1080 bits=8", "ready 1920x1080 bits=8 vsync=1 more",
                           "ready 0x1080 bits=8 vsync=0", "ready 640x480 bits=0 vsync=0", "ready 640x480 bits=8 vsync=2",
                           "error: no screen 3"}) {
    EXPECT_FALSE(calibrate::parse_ready_line(line).has_value()) << line;
  }
}

TEST(SimulatedVideoPatches, TheDriveADisplayReceivesIsTheOutputCodeWidenedAgain) {
  const struct {
    Drive drive;
    int bits;
    Drive received;
  } cases[] = {
      {{3000, 1000, 200}, 8, {3003, 995, 192}},  // 187, 62, 12 on the cable
      {{0, 8, 9}, 8, {0, 0, 16}},                // the first step: 9 rounds up to code 1
      {{2047, 2048, 4095}, 8, {2039, 2056, 4095}},
      {{3000, 1000, 200}, 10, {2998, 1000, 200}},  // 749, 250, 50 on the cable
  };
  for (const auto& c : cases) {
    const Drive got = calibrate::received_drive(c.drive, c.bits);
    EXPECT_EQ(got.r, c.received.r) << c.drive.r << " at " << c.bits << " bits";
    EXPECT_EQ(got.g, c.received.g) << c.drive.g << " at " << c.bits << " bits";
    EXPECT_EQ(got.b, c.received.b) << c.drive.b << " at " << c.bits << " bits";
  }
}

class PatchWindowOnXvfb : public testsupport::XvfbTest<160, 120> {
 protected:
  void SetUp() override {
    XvfbTest::SetUp();
    settings.settle = std::chrono::milliseconds(0);
  }
  std::unique_ptr<calibrate::PatchWindowProcess> open_window() {
    return std::make_unique<calibrate::PatchWindowProcess>("patches", std::string(PVS_BIN_DIR) + "/patch_window",
                                                           settings, dir.file("patch_window.log"), log);
  }

  testsupport::TempDir dir;
  calibrate::RunLog log{dir.file("run.log")};
  patch_window::Settings settings;
};

// The simulated display's state folder stands still here (no simulator looks at the screen): a
// patch it already shows passes at once, any other stops the step once the wait runs out, on a
// clock that only moves when the wait sleeps.
TEST_F(PatchWindowOnXvfb, APatchTheSimulatedDisplayDoesNotReceiveStopsTheStep) {
  const testsupport::TempDir state_dir;
  const std::string& state = state_dir.path();
  std::string error;
  ASSERT_TRUE(sim::write_patch(state, {3003, 995, 192}, &error)) << error;
  platform::ManualClock clock;
  calibrate::SimulatedVideoPatches patches(open_window(), state, clock);
  EXPECT_NE(patches.description().find("the patch window fullscreen on output 0 of the X display " + xvfb->display() +
                                       " (160x120, 8 bits a channel), received by the simulated display's video input"),
            std::string::npos)
      << patches.description();

  EXPECT_EQ(calibrate_test::failure_of([&] { patches.show("pass 1", {3000, 1000, 200}); }), "no failure");
  EXPECT_EQ(clock.slept().count(), 0);
  EXPECT_EQ(calibrate_test::failure_of([&] { patches.show("pass 1", {100, 100, 100}); }),
            "pass 1: the simulated display's video input shows 3003,995,192, not 96,96,96 of the window's patch "
            "100,100,100 after 5000 ms");
  EXPECT_GE(clock.slept(), calibrate::SimulatedVideoPatches::kReceiveLimit);
}

}  // namespace
