// The display's video input: codes widened as a display widens them, and a whole road under a
// virtual X server: patch window -> X screen -> dispsim's video input -> display-state folder ->
// the simulated instrument.
#include "sim/serial/video_input.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>

#include "platform/clock.h"
#include "sdk.h"
#include "sim/display_state.h"
#include "testsupport/child_process.h"
#include "testsupport/run_process.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_dir.h"
#include "testsupport/xvfb_server.h"

namespace sim::serial {
namespace {

using namespace std::chrono_literals;

// The low bits are filled from the top of the same code, so zero stays 0 and full scale reaches
// 4095 at each width tried here. For 8 bits, 187 gives 187*16 = 2992 plus its upper four bits, 11,
// which makes 3003. For 10 bits, 512 gives 2048 plus its top two bits, 2, which makes 2050.
TEST(VideoInput, WidensReceivedCodesByRepeatingTheirBits) {
  struct Case {
    uint32_t code;
    int bits;
    uint32_t drive;
  };
  const Case cases[] = {
      {0, 8, 0},      {1, 8, 16},        {0x80, 8, 2056},  {187, 8, 3003}, {0xff, 8, 4095},
      {0, 10, 0},     {512, 10, 2050},   {1023, 10, 4095},
      {1234, 12, 1234}, {1, 1, 4095},    {5, 3, 2925},     // 101 101 101 101
      {0x1ff, 8, 4095},                                    // bits above the width are not the code's
  };
  for (const Case& c : cases) EXPECT_EQ(expand_to_12_bits(c.code, c.bits), c.drive) << c.code << "/" << c.bits;
}

// The offsets centre the tenth: (1920 - 192) / 2 = 864 and (1080 - 108) / 2 = 486. On a 5x3 screen
// a tenth rounds down to nothing, so each side must be held at one pixel or more.
TEST(VideoInput, TheCentreAreaIsATenthOfEachSideInTheMiddle) {
  const ScreenArea area = centre_area(1920, 1080);
  EXPECT_EQ(area.x, 864);
  EXPECT_EQ(area.y, 486);
  EXPECT_EQ(area.width, 192);
  EXPECT_EQ(area.height, 108);
  const ScreenArea tiny = centre_area(5, 3);
  EXPECT_EQ(tiny.width, 1);
  EXPECT_EQ(tiny.height, 1);
}

// Gives each test its own 200x150 X server and its own state folder. Members are destroyed in
// reverse order, so the environment variables are put back before the folder and the server they
// point to go away.
class VideoRoadTest : public ::testing::Test {
 protected:
  // A skip or a failed assertion here keeps the test body from running, so the bodies may use xvfb
  // without a null check.
  void SetUp() override {
    if (!testsupport::XvfbServer::installed()) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    xvfb = std::make_unique<testsupport::XvfbServer>(200, 150);
    ASSERT_TRUE(xvfb->started()) << "Xvfb did not start";
    display = std::make_unique<testsupport::ScopedEnv>("DISPLAY", xvfb->display());
  }

  // Reads dispsim's "patch" lines until `expected` comes; false when it does not within the limit.
  static bool published(testsupport::ChildProcess& dispsim, const std::string& expected) {
    // The limit is 10 s for each line, not for the whole wait. Lines that do not match are
    // consumed, so patches seen on the way are passed over and cannot be matched by a later call.
    for (std::string line = dispsim.read_line(10s); !line.empty(); line = dispsim.read_line(10s)) {
      if (line == expected) return true;
    }
    return false;
  }

  std::unique_ptr<testsupport::XvfbServer> xvfb;
  std::unique_ptr<testsupport::ScopedEnv> display;
  // SDL's own renderer: it copies the picture to the X server as it is, without the software
  // OpenGL stack that is slow to start under the sanitizers.
  testsupport::ScopedEnv render_driver{"SDL_RENDER_DRIVER", "software"};
  testsupport::TempDir state_dir;
  // Must stay below state_dir, whose path its initialiser reads.
  testsupport::ScopedEnv state_variable{kDisplayStateVariable, state_dir.path()};
};

TEST_F(VideoRoadTest, APatchOnTheScreenIsPublishedAndMeasured) {
  testsupport::ChildProcess dispsim(std::string(PVS_BIN_DIR) + "/dispsim", {"--video-input", xvfb->display()});
  ASSERT_TRUE(dispsim.started());
  ASSERT_EQ(dispsim.read_line(10s).rfind("/dev/pts/", 0), 0U);
  // This also consumes the first black line, so the match at the end of the test can only come
  // from a later one.
  ASSERT_TRUE(published(dispsim, "patch 0,0,0")) << "the black screen it starts with";

  testsupport::ChildProcess window(std::string(PVS_BIN_DIR) + "/patch_window", {"--settle", "0"}, true);
  ASSERT_TRUE(window.started());
  ASSERT_EQ(window.read_line(20s).rfind("ready 200x150", 0), 0U);
  ASSERT_TRUE(window.write_line("3000,1000,200"));
  ASSERT_EQ(window.read_line(10s), "shown 3000,1000,200");
  // Out as 8-bit codes 187, 62, 12 (rounded), back in as 187*16+11, 62*16+3, 12*16+0.
  ASSERT_TRUE(published(dispsim, "patch 3003,995,192"));

  DisplayState state;
  std::string error;
  // The folder is read once, with no retry, so the test relies on the patch being stored before
  // its line is printed.
  ASSERT_TRUE(read_display_state(state_dir.path(), &state, &error)) << error;
  EXPECT_EQ(state.patch, (CodeTriple{3003, 995, 192}));

  platform::ManualClock clock;
  // The instrument gets the folder through a callback, the same folder dispsim writes to; that
  // folder is the link between the two.
  i1pro3::Sdk sdk{clock, [this] { return state_dir.path(); }};
  I1PRO3_DeviceHandle* devices = nullptr;
  uint32_t count = 0;
  ASSERT_EQ(sdk.get_devices(&devices, &count), I1PRO3_OK);
  ASSERT_GE(count, 1U);
  ASSERT_EQ(sdk.open_device(devices[0]), I1PRO3_OK);
  ASSERT_EQ(sdk.calibrate(devices[0]), I1PRO3_OK);
  ASSERT_EQ(sdk.trigger_measurement(devices[0]), I1PRO3_OK);
  float reading[3] = {0, 0, 0};
  ASSERT_EQ(sdk.get_tristimulus(devices[0], reading), I1PRO3_OK);
  // The expectation is worked out from the state read back, so the reading is compared with the
  // light of 3003,995,192, not of the 3000,1000,200 asked for.
  const lutcore::Xyz expected = display_emission(state);
  EXPECT_NEAR(reading[0], expected.X, 1e-3 * expected.X);
  EXPECT_NEAR(reading[1], expected.Y, 1e-3 * expected.Y);
  EXPECT_NEAR(reading[2], expected.Z, 1e-3 * expected.Z);
  // Without this, a black state could pass the three comparisons above with nothing but zeros.
  EXPECT_GT(expected.Y, 1.0) << "a lit patch, not the black screen";

  // The window goes first while dispsim is still running, since it is dispsim that has to report
  // the return to black.
  ASSERT_TRUE(window.write_line("quit"));
  EXPECT_EQ(window.wait(), 0);
  ASSERT_TRUE(published(dispsim, "patch 0,0,0")) << "the window gone, the screen is black again";
  EXPECT_EQ(dispsim.stop(SIGTERM), 0);
}

TEST_F(VideoRoadTest, RefusesAnAreaOffTheScreenAndAMissingStateFolder) {
  const std::string dispsim = std::string(PVS_BIN_DIR) + "/dispsim";
  const auto off_screen =
      testsupport::run_process(dispsim, {"--video-input", xvfb->display(), "--video-area", "150,100,51,10"});
  EXPECT_EQ(off_screen.exit_status, 4);
  EXPECT_EQ(off_screen.err, "dispsim: the area 150,100,51,10 does not lie on the screen of '" + xvfb->display() +
                                "' (200x150)\n");
  EXPECT_EQ(off_screen.out, "") << "no terminal is offered when the picture cannot be had";

  const auto no_server = testsupport::run_process(dispsim, {"--video-input", ":4093"});
  EXPECT_EQ(no_server.exit_status, 4);
  EXPECT_EQ(no_server.err, "dispsim: cannot open the X display ':4093'\n");

  // Unsets the variable the fixture has set, until the end of this test. The display is valid
  // here, so the missing folder is the only reason left to refuse.
  const testsupport::ScopedEnv no_state(kDisplayStateVariable, std::nullopt);
  const auto no_folder = testsupport::run_process(dispsim, {"--video-input", xvfb->display()});
  EXPECT_EQ(no_folder.exit_status, 4);
  EXPECT_NE(no_folder.err.find("--video-input needs PVS_SIM_DIR"), std::string::npos) << no_folder.err;
}

}  // namespace
}  // namespace sim::serial
