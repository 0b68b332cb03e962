// The display over its serial line: the serial display simulator as a process, the real
// display-control library, the run's own commands and checks.
#include <gtest/gtest.h>

#include <string>

#include "devices/port_diagnosis.h"
#include "devices/serial_display.h"
#include "devices/state_folder_patches.h"
#include "devices/simulated_devices.h"
#include "step_failure.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_dir.h"

namespace {

// Starts a display simulator for each test and hands out matching settings for a SerialDisplay on
// its port. Derived fixtures pass a fault script to the constructor, since the faults have to be
// known when the simulator starts.
class SerialDisplayTest : public ::testing::Test {
 protected:
  // A simulator that starts with the faults of `script`.
  explicit SerialDisplayTest(const std::vector<std::string>& script = {})
      : devices{"display", programs_.dispsim, work.path(), faults(script), log} {}

  // Takes the usual set of programs but points the simulator and the transfer tool at the build's
  // program folder. It is called while programs_ is being initialised, so it must not read members
  // declared after it.
  calibrate::Programs programs() const {
    calibrate::Programs p = calibrate::programs_beside_this_program();
    const std::string bin = PVS_BIN_DIR;
    p.dispsim = bin + "/dispsim";
    p.drisklet = bin + "/drisklet";
    return p;
  }
  // Commands go to the simulator's port, while patches go to its state folder. Tests change the
  // returned copy to try bad settings.
  calibrate::SerialDisplaySetup setup() const {
    calibrate::SerialDisplaySetup s;
    s.port = devices.port();
    s.patches = std::make_shared<calibrate::StateFolderPatches>(devices.state_dir());
    s.work_dir = work.path() + "/devices";
    s.fresh = true;
    return s;
  }

  // Static because the constructor calls it while the members are still being initialised.
  static calibrate::SimulationSettings faults(const std::vector<std::string>& script) {
    calibrate::SimulationSettings settings;
    settings.faults = script;
    return settings;
  }

  // The order of these members matters: devices is built from the folder, the log and the
  // programs, so it comes last. It is also destroyed first, while the folder and the log still
  // exist.
  testsupport::TempDir work;
  calibrate::RunLog log{work.file("calibrate.log")};
  const calibrate::Programs programs_ = programs();
  calibrate::SimulatedDevices devices;
};

// Each expected entry pairs the command sent with the value read back afterwards. take_sent also
// empties the list, which is why the later call returns the brightness command alone.
TEST_F(SerialDisplayTest, PreparesTheDisplayAndSetsItsBrightnessInItsSteps) {
  calibrate::SerialDisplay display("display", programs_, setup(), log);
  display.prepare("display");
  EXPECT_EQ(display.take_sent(),
            (std::vector<std::string>{"power on (power reads 1)", "input 1 (input reads 1)",
                                      "whitebalance15 thru (whitebalance15 reads 0)",
                                      "led_brightness 100 (bright reads 100)"}));
  // What the display reports itself to be, asked over the line.
  EXPECT_EQ(display.identity().model, "PV-5501");
  EXPECT_FALSE(display.identity().serial.empty());
  EXPECT_NE(testsupport::read_file(work.file("calibrate.log")).find("serial reads \"" + display.identity().serial + "\": 0"),
            std::string::npos);
  // The backlight is given as a fraction and sent as a percentage, so 0.17 becomes 17.
  display.set_backlight("white balance", 0.17);
  EXPECT_EQ(display.take_sent(), std::vector<std::string>{"led_brightness 17 (bright reads 17)"});
  // The patch does not travel over the serial line: it ends up as a text file in the simulator's
  // state folder.
  display.show_patch("pass 1", {4095, 256, 0});
  EXPECT_EQ(testsupport::read_file(devices.state_dir() + "/Patch.txt"), "4095,256,0\n");
}

TEST_F(SerialDisplayTest, ACommandTheDisplayRefusesStopsTheStepWithItsCode) {
  calibrate::SerialDisplaySetup bad = setup();
  bad.input = 101;  // beyond what the library takes
  calibrate::SerialDisplay display("display", programs_, bad, log);
  EXPECT_EQ(calibrate_test::failure_of([&] { display.prepare("display"); }),
            "display: display COM1: input 101: code 6 (command option out of range or not recognised)");
  // A failure of the patch source is reported as "the screen", not under the display's port, so
  // the two can be told apart in the message.
  EXPECT_EQ(calibrate_test::failure_of([&] { display.show_patch("pass 1", {0.5, 0, 0}); }).rfind("pass 1: the screen: ", 0),
            0u);
}

// The leave-binary frame of the first transfer refused, and so not carried out.
class FaultySerialDisplayTest : public SerialDisplayTest {
 protected:
  FaultySerialDisplayTest() : SerialDisplayTest({"LEAVE 1 nack"}) {}
};

// The first transfer ends with result 27, so the display has to be brought out of binary mode
// before a second attempt. The list of what was sent shows that order: the leave frame, the file
// at attempt 2, then the switch to the user table.
TEST_F(FaultySerialDisplayTest, AStuckBinaryModeIsLeftAndTheTransferTriedAgain) {
  calibrate::SerialDisplay display("display", programs_, setup(), log);
  std::vector<lutcore::LutEntry> table(1024);
  // A straight ramp from 0 to 4 * 1023 = 4092. With 1024 entries of three 16-bit values the table
  // takes 6144 bytes, the size the read-back below reports.
  for (size_t j = 0; j < table.size(); ++j) table[j] = {uint16_t(4 * j), uint16_t(4 * j), uint16_t(4 * j)};
  display.set_white_balance("white balance", table);
  const std::vector<std::string> sent = display.take_sent();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0], "leave-binary frame (the display was silent)");
  EXPECT_EQ(sent[1], "PanelWB.bin into memory 16 (BIN type 91), read back (type 88): the same 6144 bytes, at attempt 2");
  EXPECT_EQ(sent[2], "whitebalance15 user (whitebalance15 reads 99)");
  const std::string logged = testsupport::read_file(work.file("calibrate.log"));
  EXPECT_NE(logged.find("sending PanelWB.bin, attempt 1: drisklet result 27 (done, but leaving binary mode or "
                        "closing the port failed)"),
            std::string::npos)
      << logged;
}

// Every set's final frame refused.
class RefusingSerialDisplayTest : public SerialDisplayTest {
 protected:
  RefusingSerialDisplayTest() : SerialDisplayTest({"FINAL 0 nack"}) {}
};

TEST_F(RefusingSerialDisplayTest, ATransferRefusedEveryTimeStopsTheStepWithItsResult) {
  calibrate::SerialDisplay display("display", programs_, setup(), log);
  // The table has the full 1024 entries, so the failure comes from the refused transfer and not
  // from its size. The message has to give the number of attempts and the result of the last one.
  EXPECT_EQ(calibrate_test::failure_of(
                [&] { display.set_white_balance("white balance", std::vector<lutcore::LutEntry>(1024)); }),
            "white balance: display COM1: sending PanelWB.bin (BIN type 91, memory 16) failed 3 times; the last: "
            "drisklet result 24 (the set failed) (the transfer's details are in Binary.txt)");
  display.ensure_line_mode("end");  // the display speaks its line protocol all the same
}

// A port the library cannot open: the failure names the device it is mapped to and why the
// system refuses it, which the library's code alone does not say.
TEST(SerialDisplayPort, APortThatCannotBeOpenedIsNamedWithTheSystemsReason) {
  // The reason is checked twice for each device: straight from port_open_problem, and again inside
  // the message of a failed prepare, where it must follow the library's code 7.
  testsupport::TempDir work;
  const std::string missing = work.file("ttyMissing");
  // An ordinary file can be opened, so this case shows that opening alone is not enough: the
  // device also has to be a serial one.
  const std::string plain = work.file("plain");
  testsupport::write_file(plain, "not a terminal");
  const testsupport::ScopedEnv host("PVS_HOST_DIR", work.path());
  const testsupport::ScopedEnv logs("PVS_PROGRAMDATA", work.path());
  struct Case {
    std::string device;
    std::string reason;
  };
  for (const Case& c : {Case{missing, missing + ": No such file or directory"},
                        Case{plain, plain + ": opens, but is not a serial device"}}) {
    // This variable maps COM9 to the device of the case. It is set anew in each round and lasts
    // until the end of that round, so it must be in place before the port is looked at.
    const testsupport::ScopedEnv port("PVS_COM9", c.device);
    EXPECT_EQ(calibrate::port_open_problem("COM9"), c.reason);
    calibrate::RunLog log(work.file("calibrate.log"));
    calibrate::SerialDisplaySetup setup;
    setup.port = "COM9";
    setup.work_dir = work.path();
    // Building the object does not open the port for good or ill here: the failure is expected
    // from prepare, and an exception from the constructor would fall outside failure_of and fail
    // the test.
    calibrate::SerialDisplay display("display", calibrate::programs_beside_this_program(), setup, log);
    const std::string failure = calibrate_test::failure_of([&] { display.prepare("display"); });
    EXPECT_NE(failure.find("code 7 (the COM port cannot be opened; " + c.reason + ")"), std::string::npos) << failure;
  }
}

}  // namespace
