// The patch window on a virtual X server of the test's own, read back pixel by pixel.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>

#include "patch_window/output_codes.h"
#include "patch_window/patch_window.h"
#include "platform/clock.h"
#include "screen_reader.h"
#include "testsupport/child_process.h"
#include "testsupport/scoped_env.h"
#include "testsupport/xvfb_server.h"

namespace patch_window {
namespace {

using namespace std::chrono_literals;
using patch_window_test::read_screen;
using patch_window_test::ScreenImage;

// The first test runs the built program itself; the other tests call PatchWindow directly.
const std::string kProgram = std::string(PVS_BIN_DIR) + "/patch_window";
constexpr int kWidth = 160;
constexpr int kHeight = 120;

// The expected colours come from output_code, the same function the window draws with. These tests
// therefore check the path to the screen, while the rounding itself is checked in the output code
// tests.
std::array<uint32_t, 3> on_8_bits(const Drive& drive) {
  return {output_code(drive.r, 8), output_code(drive.g, 8), output_code(drive.b, 8)};
}

// How many pixels of `screen` differ from `patch` inside `area` and from `background` outside.
int wrong_pixels(const ScreenImage& screen, const Rect& area, const Drive& patch, const Drive& background) {
  int wrong = 0;
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      const bool inside = x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
      // The channels are compared exactly, with no tolerance, so a filtered or blended pixel
      // counts as wrong.
      wrong += screen.at(x, y) != on_8_bits(inside ? patch : background) ? 1 : 0;
    }
  }
  return wrong;
}

// Gives a test its own X server and points DISPLAY at it, so that SDL opens its window there and
// not on the developer's screen.
class PatchWindowScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running, so it can rely on a started server.
    if (!testsupport::XvfbServer::installed()) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    xvfb = std::make_unique<testsupport::XvfbServer>(kWidth, kHeight);
    ASSERT_TRUE(xvfb->started()) << "Xvfb did not start";
    // Set only after the server has started, since its display name comes from there.
    display = std::make_unique<testsupport::ScopedEnv>("DISPLAY", xvfb->display());
  }

  // Reads over a separate X connection, so it sees what the server holds rather than what the
  // window believes it drew.
  ScreenImage screen() {
    std::string error;
    ScreenImage image = read_screen(xvfb->display(), &error);
    EXPECT_EQ(image.width, kWidth) << error;
    return image;
  }

  // Declared before display, so it is destroyed after it and the server outlives the environment
  // setting that names it.
  std::unique_ptr<testsupport::XvfbServer> xvfb;
  std::unique_ptr<testsupport::ScopedEnv> display;
  // SDL's own renderer: it copies the picture to the X server as it is, without the software
  // OpenGL stack that is slow to start under the sanitizers.
  testsupport::ScopedEnv render_driver{"SDL_RENDER_DRIVER", "software"};
};

TEST_F(PatchWindowScreenTest, TheProgramShowsEachDriveAsItsEightBitCodeOnEveryPixel) {
  const Drive background{1000, 2000, 3000};
  testsupport::ChildProcess program(
      kProgram, {"--screen", "0", "--share", "25", "--background", "1000,2000,3000", "--settle", "0"}, true);
  ASSERT_TRUE(program.started());
  // The program prints this line after open has drawn the background, so the screen can be read
  // straight afterwards.
  ASSERT_EQ(program.read_line(20s).rfind("ready 160x120 bits=8 vsync=", 0), 0U);
  const ScreenImage before = screen();
  EXPECT_EQ(wrong_pixels(before, {0, 0, kWidth, kHeight}, background, background), 0) << "background";

  // A quarter of the area is half of each side: 80x60 at 40,30.
  const Rect area = patch_rect(kWidth, kHeight, 0.25);
  // Includes neighbours on both sides of a rounding step: 8 gives 0 and 9 gives 1, 2047 gives 127
  // and 2048 gives 128.
  const Drive drives[] = {
      {0, 0, 0}, {4095, 4095, 4095}, {8, 9, 2047}, {2048, 4087, 4088}, {16, 17, 24}, {1234, 3071, 3072},
  };
  for (const Drive& drive : drives) {
    const std::string codes = std::to_string(drive.r) + "," + std::to_string(drive.g) + "," + std::to_string(drive.b);
    ASSERT_TRUE(program.write_line(codes));
    // Waiting for the answer is what orders the test: it arrives after the frame was presented, so
    // the read below sees the new patch.
    ASSERT_EQ(program.read_line(10s), "shown " + codes);
    EXPECT_EQ(wrong_pixels(screen(), area, drive, background), 0) << codes;
  }

  // A line it cannot show is answered and leaves the last patch on the screen.
  ASSERT_TRUE(program.write_line("4096,0,0"));
  EXPECT_EQ(program.read_line(10s), "error: drive codes must be 0..4095: '4096,0,0'");
  EXPECT_EQ(wrong_pixels(screen(), area, drives[5], background), 0);

  ASSERT_TRUE(program.write_line("quit"));
  EXPECT_EQ(program.wait(), 0);
}

TEST_F(PatchWindowScreenTest, AWindowOfGivenGeometryShowsAFullFieldAndWaitsTheSettleTime) {
  // Adds up the requested sleeps, so the settle time can be checked exactly.
  platform::ManualClock clock;
  Settings settings;
  settings.window = Rect{30, 20, 64, 48};
  // With a full field the patch covers the whole window, so its corners must already show the
  // drive.
  settings.share = 1.0;
  settings.settle = 350ms;
  std::string error;
  const auto window = PatchWindow::open(settings, clock, &error);
  ASSERT_TRUE(window) << error;
  EXPECT_EQ(window->info().width, 64);
  EXPECT_EQ(window->info().height, 48);
  EXPECT_EQ(clock.slept(), 0ms) << "opening shows the background without waiting";

  const Drive drive{4095, 520, 8};
  ASSERT_TRUE(window->show(drive, &error)) << error;
  EXPECT_EQ(clock.slept(), 350ms);
  const ScreenImage image = screen();
  ASSERT_EQ(image.at(30, 20), on_8_bits(drive));
  // The last pixel inside the window: 30 + 64 - 1 = 93 and 20 + 48 - 1 = 67.
  ASSERT_EQ(image.at(93, 67), on_8_bits(drive));
  EXPECT_NE(image.at(29, 20), on_8_bits(drive)) << "the window starts where it was put";
  EXPECT_NE(image.at(94, 67), on_8_bits(drive)) << "and ends where its size says";

  // The green code is one above the scale, and show refuses it before drawing or sleeping.
  EXPECT_FALSE(window->show({0, 4096, 0}, &error));
  EXPECT_EQ(error, "drive codes must be 0..4095");
  EXPECT_EQ(clock.slept(), 350ms) << "a refused patch is not waited for";
}

TEST_F(PatchWindowScreenTest, RefusesAScreenTheServerDoesNotHave) {
  platform::ManualClock clock;
  Settings settings;
  // The server has one screen, numbered 0.
  settings.screen = 3;
  std::string error;
  EXPECT_FALSE(PatchWindow::open(settings, clock, &error));
  EXPECT_EQ(error, "no screen 3 (the video device has 1)");
}

}  // namespace
}  // namespace patch_window
