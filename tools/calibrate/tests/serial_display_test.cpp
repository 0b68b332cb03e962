// The display over its serial line: the serial display simulator as a process, the real
// display-control library, the run's own commands and checks.
#include <gtest/gtest.h>

#include <string>

#include "serial_display.h"
#include "simulated_devices.h"
#include "step_failure.h"
#include "testsupport/temp_dir.h"

namespace {

// Members are built in the order they are declared, and devices needs the three before it: the
// folder, the log and the simulator's path. On the way out devices goes first, while its folder
// and log still exist.
class SerialDisplayTest : public ::testing::Test {
 protected:
  // Used to initialise programs_, before devices exists, so it must not read the fixture's other
  // members.
  calibrate::Programs programs() const {
    calibrate::Programs p = calibrate::programs_beside_this_program();
    const std::string bin = PVS_BIN_DIR;
    p.dispsim = bin + "/dispsim";
    p.drisklet = bin + "/drisklet";
    p.display_control = bin + "/../lib/libpavicom.so";
    return p;
  }
  // Call it from a test body, once devices is running, as the port and state folder come from
  // there.
  calibrate::SerialDisplaySetup setup() const {
    calibrate::SerialDisplaySetup s;
    s.port = devices.port();
    s.screen_dir = devices.state_dir();
    s.work_dir = work.path() + "/devices";
    s.fresh = true;
    return s;
  }

  testsupport::TempDir work;
  calibrate::RunLog log{work.file("calibrate.log")};
  const calibrate::Programs programs_ = programs();
  calibrate::SimulatedDevices devices{"display", programs_.dispsim, work.path(), {}, log};
};

// Each take_sent also empties the list, so the second check sees the brightness command alone. The
// level is a fraction sent as a percentage: 0.17 goes out as 17.
TEST_F(SerialDisplayTest, PreparesTheDisplayAndSetsItsBrightnessInItsSteps) {
  calibrate::SerialDisplay display("display", programs_, setup(), log);
  display.prepare("display");
  EXPECT_EQ(display.take_sent(),
            (std::vector<std::string>{"power on (power reads 1)", "input 1 (input reads 1)",
                                      "whitebalance15 thru (whitebalance15 reads 0)",
                                      "led_brightness 100 (bright reads 100)"}));
  display.set_backlight("white balance", 0.17);
  EXPECT_EQ(display.take_sent(), std::vector<std::string>{"led_brightness 17 (bright reads 17)"});
  display.show_patch("pass 1", {4095, 256, 0});
  EXPECT_EQ(testsupport::read_file(devices.state_dir() + "/Patch.txt"), "4095,256,0\n");
}

TEST_F(SerialDisplayTest, ACommandTheDisplayRefusesStopsTheStepWithItsCode) {
  calibrate::SerialDisplaySetup bad = setup();
  bad.input = 101;  // beyond what the library takes
  calibrate::SerialDisplay display("display", programs_, bad, log);
  // The whole message is compared, so rewording it in the library's code table or the step's
  // prefix fails here.
  EXPECT_EQ(calibrate_test::failure_of([&] { display.prepare("display"); }),
            "display: display COM1: input 101: code 6 (command option out of range or not recognised)");
  // rfind from position 0 returning 0 means "starts with"; the rest of the message is left open.
  EXPECT_EQ(calibrate_test::failure_of([&] { display.show_patch("pass 1", {0.5, 0, 0}); }).rfind("pass 1: the screen: ", 0),
            0u);
}

}  // namespace
